// Quest names and their display texts that are the same on every platform: UTF-8 bytes in, code page 932 out.
// Shared by the native tests (iconv) and the Windows tests (the runtime's wctomb).
#pragma once

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "save/quest_name.h"

struct NameCase {
    const char* label;
    std::string name;  // zero-terminated UTF-8 as stored in a slot
    std::string display;
};

// The core's display text of a name; "" (and a failed check) when it gives none.
inline std::string DisplayText(const std::string& name)
{
    char* text = QuestNameToDisplay(name.c_str());
    EXPECT_NE(text, nullptr);
    std::string display = text ? text : "";
    free(text);
    return display;
}

// Hex escapes are split ("\xB1" "a") wherever a hex digit follows, so that each escape stays one byte.
inline const NameCase kCommonNameCases[] = {
    {"ascii", "abc", "abc"},
    {"empty", "", ""},
    {"katakana", "\xE3\x82\xAF\xE3\x82\xA8\xE3\x82\xB9\xE3\x83\x88", "\x83\x4E\x83\x47\x83\x58\x83\x67"},
    {"half-width katakana", "\xEF\xBD\xB1", "\xB1"},
    {"greek alpha", "\xCE\xB1", "\x83\xBF"},
    {"hangul has no form", "\xED\x95\x9C", " "},
    {"hangul between letters", "a\xED\x95\x9C" "b", "a b"},
    {"leading byte order mark dropped", "\xEF\xBB\xBF" "abc", "abc"},
    {"leading reversed mark dropped", "\xEF\xBF\xBE" "abc", "abc"},
    {"later byte order mark converted", "a\xEF\xBB\xBF" "b", "a b"},
    {"only the first mark dropped", "\xEF\xBB\xBF\xEF\xBB\xBF" "x", " x"},
    {"only a mark", "\xEF\xBB\xBF", ""},
    {"three-byte step cut after two bytes", "a\xE3\x82", "a\x82\xDE"},  // U+3080, 0 for the missing byte
    {"three-byte step cut after one byte", "a\xE3", "a\x81\x40"},     // U+3000, the ideographic space
    {"two-byte step cut short", "\xCE", " "},                         // U+0380 has no form
    {"four-byte sequence", "\xF0\x9F\x98\x80" "bcd", "  d"},          // U+07D8, then 80 62 63 as U+08A3
    {"continuation byte leads a step", "\x80\x41\x42", "B"},          // (0x01 << 6) | 0x02 = U+0042
    {"overlong two-byte form", "\xC1\x81", "A"},
    {"overlong three-byte form", "\xE0\x81\x81", "A"},
    {"yen sign", "\xC2\xA5", "\x5C"},
    {"kanji and punctuation", "\xE4\xB8\x8A\xE4\xBD\x8D\xE3\x80\x82", "\x8F\xE3\x88\xCA\x81\x42"},
    {"full-width tilde", "\xEF\xBD\x9E", "\x81\x60"},
    {"mixed", "Lv\xEF\xBC\x91 \xE3\x83\x89\xE3\x82\xB9\xE2\x98\x85\xED\x95\x9C", "Lv\x82\x50 \x83\x68\x83\x58\x81\x9A "},
};
