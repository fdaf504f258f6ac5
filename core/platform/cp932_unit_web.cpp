// Code page 932 in the page: none. The page shows every name from the name as stored (UTF-8) and asks its
// questions from it too, so it carries no code page 932 table (the C library's would double the module's size).
// As the runtime's default locale does, a unit below 0x100 is its own byte and every other unit has no form.
#include "cp932_unit.h"

void OpenCp932Converter(Cp932Converter* converter)
{
    converter->maxBytes = 1;
    converter->state = 0;
}

int ConvertUnitToCp932(Cp932Converter* converter, uint16_t unit, char* out)
{
    (void)converter;
    if (unit >= 0x100) return -1;
    out[0] = (char)unit;
    return 1;
}

void CloseCp932Converter(Cp932Converter* converter) { (void)converter; }
