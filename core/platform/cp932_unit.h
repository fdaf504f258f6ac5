// Conversion of one 16-bit unit to code page 932; one implementation per platform.
#pragma once

#include <stdint.h>

struct Cp932Converter {
    int maxBytes;  // the most bytes one unit can take (2 for code page 932, 1 when it could not be set up)
    void* state;
};

// Sets the conversion up; on Windows this selects the runtime's "Japanese" locale for the whole process.
void OpenCp932Converter(Cp932Converter* converter);
// Converts one unit into out (maxBytes of room); gives the number of bytes, or -1 when the unit has no form.
int ConvertUnitToCp932(Cp932Converter* converter, uint16_t unit, char* out);
void CloseCp932Converter(Cp932Converter* converter);
