// Quest names as UTF-8: the core's decoder, then each unit written out as UTF-8 instead of code page 932, so
// that a Hangul or accented name that code page 932 cannot show is printed in full.
#include "utf8_text.h"

#include "cli_text.h"

#include <stdlib.h>

#include "platform/system_text.h"
#include "save/quest_name.h"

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

std::string QuestLabel(int32_t number, const char* rawName)
{
    std::string name = QuestNameToUtf8(rawName, kNameForTerminal);
    if (name.empty()) return Formatted(Say(kPhraseQuestNumberOnly), (int)number);
    return Formatted(Say(kPhraseQuestLabel), (int)number, name.c_str());
}

// Length of the well-formed UTF-8 sequence at p (at most n bytes), or 0 when there is none.
static size_t WellFormedLength(const unsigned char* p, size_t n)
{
    unsigned char b = p[0];
    size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || length > n) return 0;
    for (size_t i = 1; i < length; i++)
        if ((p[i] & 0xC0) != 0x80) return 0;
    if (length == 3 && ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] >= 0xA0))) return 0;
    if (length == 4 && ((b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] >= 0x90))) return 0;
    return length;
}

std::string PathText(const char* path, NameUse use)
{
    std::string utf8 = PathToUtf8(path);
    const unsigned char* bytes = (const unsigned char*)utf8.data();
    std::string text;
    for (size_t p = 0; p < utf8.size();) {
        size_t length = WellFormedLength(bytes + p, utf8.size() - p);
        if (length == 0) {
            text += kReplacement;
            p++;
            continue;
        }
        int control = length == 1 ? IsControl(bytes[p]) : (length == 2 && bytes[p] == 0xC2 && bytes[p + 1] < 0xA0);
        if (use == kNameForTerminal && control)
            text += kReplacement;
        else
            text.append(utf8, p, length);
        p += length;
    }
    return text;
}
