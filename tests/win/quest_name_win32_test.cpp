// Quest names through the runtime's own "Japanese" locale and wctomb, with the platform's best-fit entries.
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "name_cases.h"
#include "save/quest_name.h"

namespace {

TEST(QuestNameToDisplay, CommonCases)
{
    for (const NameCase& c : kCommonNameCases)
        EXPECT_EQ(DisplayText(c.name), c.display) << c.label << ": " << Hex(DisplayText(c.name));
}

// Where the runtime's table differs from glibc's: best-fit letters for Latin-1, none for a few punctuation marks.
const NameCase kBestFitNameCases[] = {
    {"latin capital a with grave", "a\xC3\x80" "b", "aAb"},
    {"latin e with acute", "caf\xC3\xA9", "cafe"},
    {"two-byte step cut before U+00C0", "a\xC3", "aA"},
    {"sharp s", "\xC3\x9F", "s"},
    {"control U+0080", "\xC2\x80", "\x80"},
    {"private use U+F8F0", "\xEF\xA3\xB0", "\xA0"},
    {"hiragana vu", "\xE3\x82\x94", "\x83\x94"},
    {"em dash has no form", "\xE2\x80\x94", " "},
    {"wave dash has no form", "\xE3\x80\x9C", " "},
    {"double vertical line has no form", "\xE2\x80\x96", " "},
    {"overline has no form", "\xE2\x80\xBE", " "},
    {"minus sign has no form", "\xE2\x88\x92", " "},
};

TEST(QuestNameToDisplay, BestFitCases)
{
    for (const NameCase& c : kBestFitNameCases)
        EXPECT_EQ(DisplayText(c.name), c.display) << c.label << ": " << Hex(DisplayText(c.name));
}

// The conversion selects the locale for the whole process and leaves it so.
TEST(EncodeCp932, SelectsTheJapaneseLocale)
{
    setlocale(LC_ALL, "C");
    ASSERT_EQ(MB_CUR_MAX, 1);
    EXPECT_EQ(DisplayText("\xE3\x82\xAF"), "\x83\x4E");
    const char* locale = setlocale(LC_ALL, NULL);
    ASSERT_NE(locale, nullptr);
    EXPECT_NE(strstr(locale, ".932"), nullptr) << locale;
    EXPECT_EQ(MB_CUR_MAX, 2);
}

TEST(EncodeCp932, EveryUnitTakesOneOrTwoBytes)
{
    for (unsigned u = 1; u <= 0xFFFF; u++) {
        const uint16_t units[] = {0x78, (uint16_t)u, 0};
        char* text = EncodeCp932(units);
        ASSERT_NE(text, nullptr);
        size_t n = strlen(text);
        ASSERT_TRUE(n == 2 || n == 3) << "unit " << std::hex << u << " gave " << Hex(text);
        free(text);
    }
}

}  // namespace
