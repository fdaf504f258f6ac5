// Quest names: the non-validating UTF-8 walk, and code page 932 through the C library's iconv.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "name_cases.h"
#include "save/quest_name.h"

namespace {

struct DecodeCase {
    const char* label;
    std::string name;
    std::vector<uint16_t> units;  // every unit written, a zero unit from the walk included
};

const DecodeCase kDecodeCases[] = {
    {"empty", "", {}},
    {"ascii", "abc", {0x61, 0x62, 0x63}},
    {"two-byte step", "\xCE\xB1", {0x03B1}},
    {"three-byte steps", "\xE3\x82\xAF\xE3\x82\xA8", {0x30AF, 0x30A8}},
    {"largest two-byte step", "\xDF\xBF", {0x07FF}},
    {"three-byte step kept to 16 bits", "\xFF\xFF\xFF", {0xFFFF}},
    {"lone surrogate is not refused", "\xED\xA0\x80", {0xD800}},
    {"four-byte sequence alone", "\xF0\x9F\x98\x80", {0x07D8, 0x0000}},  // 80 leads a step that lacks two bytes
    {"four-byte sequence then letters", "\xF0\x9F\x98\x80" "bcd", {0x07D8, 0x08A3, 0x64}},
    {"cut after one byte", "a\xE3", {0x61, 0x3000}},
    {"cut after two bytes", "\xE3\x82", {0x3080}},
    {"two-byte step cut", "x\xCE", {0x78, 0x0380}},
    {"continuation byte leads", "\x80\x41\x42", {0x0042}},
    {"overlong zero", "\xC0\x80" "a", {0x0000, 0x61}},
    {"bytes of 0xF8 and up lead three-byte steps", "\xF8\x80\x80\xFC", {0x8000, 0xC000}},
};

TEST(DecodeUtf8Name, Walk)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.label);
        uint16_t* units = DecodeUtf8Name(c.name.c_str());
        ASSERT_NE(units, nullptr);
        for (size_t i = 0; i < c.units.size(); i++) EXPECT_EQ(units[i], c.units[i]) << "unit " << i;
        EXPECT_EQ(units[c.units.size()], 0) << "terminator";
        free(units);
    }
}

TEST(DecodeUtf8Name, NothingPastTheTerminatorIsRead)
{
    // The name ends one byte into a three-byte step; the byte after its terminator must not fill the step.
    const char name[] = {'\xE3', '\0', '\xAF', '\0'};
    uint16_t* units = DecodeUtf8Name(name);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units[0], 0x3000);
    EXPECT_EQ(units[1], 0);
    free(units);
}

TEST(QuestNameToDisplay, CommonCases)
{
    SKIP_WITHOUT_DISPLAY_NAMES();
    for (const NameCase& c : kCommonNameCases)
        EXPECT_EQ(DisplayText(c.name), c.display) << c.label << ": " << Hex(DisplayText(c.name));
}

// glibc's table: no best-fit letters for Latin-1, but its own extra mappings of a few punctuation marks.
const NameCase kIconvNameCases[] = {
    {"latin capital a with grave has no form", "a\xC3\x80" "b", "a b"},
    {"latin e with acute has no form", "caf\xC3\xA9", "caf "},
    {"two-byte step cut before U+00C0", "a\xC3", "a "},
    {"control U+0080", "\xC2\x80", " "},
    {"em dash", "\xE2\x80\x94", "\x81\x5C"},
    {"wave dash", "\xE3\x80\x9C", "\x81\x60"},
    {"double vertical line", "\xE2\x80\x96", "\x81\x61"},
    {"overline", "\xE2\x80\xBE", "\x7E"},
    {"minus sign", "\xE2\x88\x92", "\x81\x7C"},
    {"hiragana vu", "\xE3\x82\x94", " "},
};

TEST(QuestNameToDisplay, IconvCases)
{
    SKIP_WITHOUT_DISPLAY_NAMES();
    for (const NameCase& c : kIconvNameCases)
        EXPECT_EQ(DisplayText(c.name), c.display) << c.label << ": " << Hex(DisplayText(c.name));
}

TEST(QuestNameToDisplay, OverlongZeroEndsTheText)
{
    EXPECT_EQ(DisplayText("ab\xC0\x80" "cd"), "ab");
}

TEST(EncodeCp932, NullGivesNull) { EXPECT_EQ(EncodeCp932(nullptr), nullptr); }

TEST(EncodeCp932, OnlyTheFirstUnitIsDroppedAsAMark)
{
    const uint16_t reversed[] = {0xFFFE, 0x41, 0};
    const uint16_t twice[] = {0xFEFF, 0xFFFE, 0x41, 0};
    const uint16_t later[] = {0x41, 0xFFFE, 0};
    struct {
        const uint16_t* units;
        const char* text;
    } cases[] = {{reversed, "A"}, {twice, " A"}, {later, "A "}};
    for (const auto& c : cases) {
        char* text = EncodeCp932(c.units);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
        free(text);
    }
}

// Each unit gives one or two bytes, so 2 x (units + 1) bytes always hold the text.
TEST(EncodeCp932, EveryUnitTakesOneOrTwoBytes)
{
    std::vector<uint16_t> all;
    for (unsigned u = 1; u <= 0xFFFF; u++) {
        const uint16_t units[] = {0x78, (uint16_t)u, 0};  // after a letter, so a mark is not dropped
        char* text = EncodeCp932(units);
        ASSERT_NE(text, nullptr);
        size_t n = strlen(text);
        ASSERT_TRUE(n == 2 || n == 3) << "unit " << std::hex << u << " gave " << Hex(text);
        free(text);
        all.push_back((uint16_t)u);
    }
    all.push_back(0);
    all[0] = 0x78;
    char* text = EncodeCp932(all.data());
    ASSERT_NE(text, nullptr);
    size_t units = all.size() - 1;
    EXPECT_GE(strlen(text), units);
    EXPECT_LE(strlen(text), 2 * units);
    free(text);
}

// The longest names a slot can hold never give more display bytes than the slot table's row keeps.
TEST(QuestNameToDisplay, FullNamesFitTheRow)
{
    const std::string units[] = {"a", "\xCE\xB1", "\xE3\x82\xAF", "\xEF\xBD\xB1", "\xED\x95\x9C", "\x9F"};
    for (const std::string& unit : units) {
        std::string name;
        while (name.size() + unit.size() <= 240) name += unit;
        name.resize(240, 'z');
        std::string display = DisplayText(name);
        EXPECT_LE(display.size(), 240u) << Hex(unit);
        EXPECT_FALSE(display.empty());
    }
}

}  // namespace
