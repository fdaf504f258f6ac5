// `sorvane list`: the table, the JSON, the names in full UTF-8, and the help and version texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

TEST(ListCommand, PrintsAlignedTableWithRuleAsWideAsWidestName)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvane({"list", save});
    // The Japanese name is 9 characters and 27 bytes but 18 columns; the tab becomes U+FFFD in a terminal.
    EXPECT_EQ(run.out,
              "slot  number  name\n"
              "----  ------  ------------------\n"
              "   1     105  砂漠の決戦・第二幕\n"
              "   2       0\n"
              "   3   60000  사막의 결투\n"
              "   4       7  Crème brûlée\n"
              "   5       0\n"
              "   6    4242  say \"hi\"\\\xEF\xBF\xBD\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(ListCommand, JsonParsesBackToTheSixSlots)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvane({"list", save, "--json"});
    ASSERT_EQ(run.status, 0);
    nlohmann::json slots = nlohmann::json::parse(run.out);
    ASSERT_TRUE(slots.is_array());
    ASSERT_EQ(slots.size(), 6u);
    for (int k = 1; k <= kSlotCount; k++) {
        SCOPED_TRACE(k);
        const nlohmann::json& slot = slots[(size_t)(k - 1)];
        EXPECT_EQ(slot.size(), 3u);
        EXPECT_EQ(slot.at("slot"), k);
        EXPECT_EQ(slot.at("number"), kStandardSlots[k - 1].number);
        EXPECT_EQ(slot.at("name"), kStandardSlots[k - 1].name);
    }
    EXPECT_NE(run.out.find("{\"slot\":1,\"number\":105,\"name\":\"砂漠の決戦・第二幕\"}"), std::string::npos);
}

// Names go through the core's decoder, so what the window would show as units is what is printed, in UTF-8.
TEST(ListCommand, NamesAreTheDecoderUnitsInUtf8)
{
    struct Case {
        const char* what;
        std::string raw;
        std::string json;      // the name as JSON gives it back
        std::string terminal;  // the table's name column
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string hiragana80 = [] {
        std::string s;
        for (int i = 0; i < 80; i++) s += "あ";
        return s;
    }();
    const Case cases[] = {
        {"Hangul that code page 932 lacks", "한국어", "한국어", "한국어"},
        {"leading BOM dropped as the window does", "\xEF\xBB\xBF" "abc", "abc", "abc"},
        {"leading 0xFFFE dropped as well", "\xEF\xBF\xBE" "x", "x", "x"},
        {"a later BOM is a character", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"a later 0xFFFE is none", "x\xEF\xBF\xBE", "x" + fffd, "x" + fffd},
        {"lone high surrogate", "\xED\xA0\x80" "z", fffd + "z", fffd + "z"},
        {"lone low surrogate", "\xED\xBF\xBF", fffd, fffd},
        {"noncharacter 0xFFFF", "\xEF\xBF\xBF", fffd, fffd},
        {"noncharacter 0xFDD0", "\xEF\xB7\x90", fffd, fffd},
        {"overlong form decodes as the window's decoder does", "\xC1\x81", "A", "A"},
        {"controls are kept in JSON only", "a\nb\x1B" "c", "a\nb\x1B" "c", "a" + fffd + "b" + fffd + "c"},
        {"a name filling all 240 bytes", hiragana80, hiragana80, hiragana80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        SlotContent slots[kSlotCount] = {{1, c.raw}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}};
        WriteFileBytes(save, MakeSave(slots));

        RunResult json = RunSorvane({"list", save, "--json"});
        ASSERT_EQ(json.status, 0);
        EXPECT_EQ(nlohmann::json::parse(json.out)[0].at("name"), c.json);

        RunResult table = RunSorvane({"list", save});
        ASSERT_EQ(table.status, 0);
        std::string row = "   1       1  " + c.terminal + "\n";
        EXPECT_NE(table.out.find(row), std::string::npos) << table.out;
    }
}

TEST(HelpAndVersion, PrintToStdoutAndSucceed)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // a piece of the output
    };
    const Case cases[] = {
        {{"--version"}, "sorvane " SORVANE_VERSION "\n"},
        {{"--help"}, "import"},
        {{"--help"}, "clear"},
        {{"list", "--help"}, "--json"},
        {{"export", "--help"}, "--force"},
        {{"export", "--help"}, "--all"},
        {{"import", "--help"}, "--yes"},
        {{"clear", "--help"}, "--yes"},
        {{"import", "--help"}, "--no-backup"},
        {{"clear", "--help"}, "--no-backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.expected);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
