// Code page 932 through the C library's iconv, one unit at a time; a unit it cannot convert has no form.
#include "cp932_unit.h"

#include <iconv.h>
#include <stddef.h>

void OpenCp932Converter(Cp932Converter* converter)
{
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    converter->maxBytes = cd == (iconv_t)-1 ? 1 : 2;
    converter->state = cd == (iconv_t)-1 ? NULL : (void*)cd;
}

int ConvertUnitToCp932(Cp932Converter* converter, uint16_t unit, char* out)
{
    if (!converter->state) {
        // Without the table, as the runtime's default locale does: a unit below 0x100 is its own byte.
        if (unit >= 0x100) return -1;
        out[0] = (char)unit;
        return 1;
    }
    iconv_t cd = (iconv_t)converter->state;
    char in[2] = {(char)(unit & 0xFF), (char)(unit >> 8)};
    char* inPtr = in;
    size_t inLeft = sizeof in;
    char* outPtr = out;
    size_t outLeft = 2;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1) {
        iconv(cd, NULL, NULL, NULL, NULL);
        return -1;
    }
    return (int)(2 - outLeft);
}

void CloseCp932Converter(Cp932Converter* converter)
{
    if (converter->state) iconv_close((iconv_t)converter->state);
    converter->state = NULL;
}
