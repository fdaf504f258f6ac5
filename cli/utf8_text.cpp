// Quest names as UTF-8: the core's decoder, then each unit written out as UTF-8 instead of code page 932, so
// that a Hangul or accented name that code page 932 cannot show is printed in full.
#include "utf8_text.h"

#include <stdlib.h>

#include "quest_name.h"

static const char kReplacement[] = "\xEF\xBF\xBD";

// The decoder never pairs surrogates, so every surrogate unit stands alone.
static int IsCharacter(uint16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
    if (unit >= 0xFDD0 && unit <= 0xFDEF) return 0;
    return unit != 0xFFFE && unit != 0xFFFF;
}

static int IsControl(uint16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit < 0xA0); }

void AppendUtf8(std::string* out, uint16_t unit)
{
    if (unit < 0x80) {
        *out += (char)unit;
    } else if (unit < 0x800) {
        *out += (char)(0xC0 | (unit >> 6));
        *out += (char)(0x80 | (unit & 0x3F));
    } else {
        *out += (char)(0xE0 | (unit >> 12));
        *out += (char)(0x80 | ((unit >> 6) & 0x3F));
        *out += (char)(0x80 | (unit & 0x3F));
    }
}

std::string QuestNameToUtf8(const char* rawName, NameUse use)
{
    std::string text;
    uint16_t* units = DecodeUtf8Name(rawName);
    if (!units) return text;

    const uint16_t* unit = units;
    if (*unit == 0xFEFF || *unit == 0xFFFE) unit++;
    for (; *unit; unit++) {
        if (!IsCharacter(*unit) || (use == kNameForTerminal && IsControl(*unit)))
            text += kReplacement;
        else
            AppendUtf8(&text, *unit);
    }
    free(units);
    return text;
}
