// Code page 932 through the runtime's locale: "Japanese" selects it, and wctomb then applies the platform's table
// with its best-fit entries.
#include "cp932_unit.h"

#include <locale.h>
#include <stdlib.h>

void OpenCp932Converter(Cp932Converter* converter)
{
    // Not looked at: without the locale the default one converts only units below 0x100.
    setlocale(LC_ALL, "Japanese");
    converter->maxBytes = (int)MB_CUR_MAX;
    converter->state = NULL;
}

int ConvertUnitToCp932(Cp932Converter* converter, uint16_t unit, char* out)
{
    (void)converter;
    return wctomb(out, (wchar_t)unit);
}

void CloseCp932Converter(Cp932Converter* converter) { (void)converter; }
