// Quest names: the program's own UTF-8 decoder, then code page 932 a unit at a time.
#include "save/quest_name.h"

#include <stdlib.h>
#include <string.h>

#include "platform/cp932_unit.h"

// Length of the step that the lead byte b starts. The decoder does not validate: every byte of 0x80 or more whose
// top bits are not 110 starts a three-byte step, continuation bytes included.
static size_t StepLength(unsigned char b)
{
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    return 3;
}

uint16_t* DecodeUtf8Name(const char* name)
{
    const unsigned char* bytes = (const unsigned char*)name;
    size_t n = strlen(name);

    size_t count = 0;
    for (size_t p = 0; p < n; p += StepLength(bytes[p])) count++;

    uint16_t* units = (uint16_t*)calloc(count + 1, sizeof *units);
    if (!units) return NULL;

    size_t u = 0;
    for (size_t p = 0; p < n; p += StepLength(bytes[p])) {
        // A step that the name's end cuts short takes 0 for each byte it lacks; nothing past the end is read.
        unsigned b0 = bytes[p];
        unsigned b1 = p + 1 < n ? bytes[p + 1] : 0;
        unsigned b2 = p + 2 < n ? bytes[p + 2] : 0;
        switch (StepLength(bytes[p])) {
        case 1: units[u++] = (uint16_t)(b0 & 0x7F); break;
        case 2: units[u++] = (uint16_t)(((b0 & 0x1F) << 6) | (b1 & 0x3F)); break;
        default: units[u++] = (uint16_t)(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)); break;
        }
    }
    units[u] = 0;
    return units;
}

char* EncodeCp932(const uint16_t* units)
{
    if (!units) return NULL;

    Cp932Converter converter;
    OpenCp932Converter(&converter);

    size_t len = 0;
    while (units[len]) len++;
    if (len > 0 && (units[0] == 0xFEFF || units[0] == 0xFFFE)) {
        units++;
        len--;
    }

    char* text = (char*)calloc(2 * (len + 1), 1);
    char* scratch = (char*)malloc(converter.maxBytes > 0 ? (size_t)converter.maxBytes : 1);
    if (!text || !scratch) {
        free(text);
        free(scratch);
        CloseCp932Converter(&converter);
        return NULL;
    }

    size_t out = 0;
    for (size_t i = 0; i < len; i++) {
        int bytes = ConvertUnitToCp932(&converter, units[i], scratch);
        if (bytes == 1 || bytes == 2) {
            memcpy(text + out, scratch, (size_t)bytes);
            out += (size_t)bytes;
        } else {
            text[out++] = ' ';  // no code-page-932 form
        }
    }
    text[out] = '\0';

    free(scratch);
    CloseCp932Converter(&converter);
    return text;
}

char* QuestNameToDisplay(const char* name)
{
    uint16_t* units = DecodeUtf8Name(name);
    char* text = EncodeCp932(units);
    free(units);
    return text;
}
