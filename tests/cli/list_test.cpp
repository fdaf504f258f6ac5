// `sorvane list`: the table, the JSON, the names in full UTF-8, and the help and version texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

// Numbers are right-aligned: slot 1 gives "   1", two spaces, then 105 padded to six columns. The
// rule under the names is 18 dashes, 9 wide characters at 2 columns each. An empty slot's line
// ends at its number, so the exact comparison also catches trailing spaces there.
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
    // Parsing throws on text that is not JSON, so a failed run has to end the test here.
    ASSERT_EQ(run.status, 0);
    nlohmann::json slots = nlohmann::json::parse(run.out);
    ASSERT_TRUE(slots.is_array());
    ASSERT_EQ(slots.size(), 6u);
    // k is the slot number, counted from 1, while both arrays count from 0: slot 3 is compared
    // with element 2.
    for (int k = 1; k <= kSlotCount; k++) {
        SCOPED_TRACE(k);
        // On a non-const array, operator[] fills up with nulls instead of failing for an index
        // past the end, which is why the size is asserted first.
        const nlohmann::json& slot = slots[(size_t)(k - 1)];
        // Three members here and three at() lookups below, each of which throws on a missing key,
        // leave no room for an extra or renamed key.
        EXPECT_EQ(slot.size(), 3u);
        EXPECT_EQ(slot.at("slot"), k);
        // Slot 3 holds 60000, above the signed 16-bit limit of 32767. Read as signed, it would
        // come out as -5536.
        EXPECT_EQ(slot.at("number"), kStandardSlots[k - 1].number);
        EXPECT_EQ(slot.at("name"), kStandardSlots[k - 1].name);
    }
    // The parsed object no longer shows key order or spacing, because nlohmann::json sorts its
    // keys. Only the raw text can prove the order, the compact form and the unescaped UTF-8.
    EXPECT_NE(run.out.find("{\"slot\":1,\"number\":105,\"name\":\"砂漠の決戦・第二幕\"}"), std::string::npos);
}

// Names go through the core's decoder, so what the window would show as units is what is printed, in UTF-8.
TEST(ListCommand, NamesAreTheDecoderUnitsInUtf8)
{
    struct Case {
        const char* what;
        // The bytes stored in slot 1's name field, at most 240. They may be ill-formed UTF-8.
        std::string raw;
        std::string json;      // the name as JSON gives it back
        std::string terminal;  // the table's name column
    };
    // U+FFFD in UTF-8, the replacement for what cannot be printed.
    const std::string fffd = "\xEF\xBF\xBD";
    // 80 characters of 3 bytes each make 240 bytes, so no zero byte ends the name and the reader
    // has to stop at the end of the field.
    const std::string hiragana80 = [] {
        std::string s;
        for (int i = 0; i < 80; i++) s += "あ";
        return s;
    }();
    // Some literals are split because a hex escape takes every hex digit that follows: "\x1B" "c"
    // in one piece would read c as part of the number. The surrogate bytes ED A0 80 decode to
    // 0xD800 and ED BF BF to 0xDFFF. The overlong pair C1 81 carries the bits 1 and 1, so (1 << 6)
    // | 1 = 0x41, the letter A.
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
        // Number 1 marks slot 1 as filled, and the five others stay empty. The name under test is
        // then alone in the widest column, and its row is known in full.
        SlotContent slots[kSlotCount] = {{1, c.raw}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}};
        WriteFileBytes(save, MakeSave(slots));

        RunResult json = RunSorvane({"list", save, "--json"});
        ASSERT_EQ(json.status, 0);
        // The parser rejects ill-formed UTF-8, so a surrogate passed through as it was stored
        // would throw here rather than compare unequal.
        EXPECT_EQ(nlohmann::json::parse(json.out)[0].at("name"), c.json);

        RunResult table = RunSorvane({"list", save});
        ASSERT_EQ(table.status, 0);
        // The newline ends the pattern, so characters left over after the name fail too: "abc"
        // must give "   1       1  abc" and nothing more on that line.
        std::string row = "   1       1  " + c.terminal + "\n";
        EXPECT_NE(table.out.find(row), std::string::npos) << table.out;
    }
}

// Each way of asking for help or the version has to succeed with an empty stderr. Only the
// beginning and one later piece of the text are compared, so other wording can change without
// touching the cases.
TEST(HelpAndVersion, PrintToStdoutAndSucceed)
{
    // Usage lines carry the name the program is started by, which differs under Wine. The version
    // line says sorvane on both.
    const std::string program = UnderWine() ? "sorvane-cli" : "sorvane";
    struct Case {
        std::vector<std::string> args;
        std::string start;  // how the output begins
        std::string piece;  // and something further on
    };
    const Case cases[] = {
        {{"--version"}, "sorvane " SORVANE_VERSION "\n", ""},
        {{"--help"}, "Usage: " + program + " list SAVE [--json]\n  or:  " + program + " export SAVE SLOT QUEST.que",
         "\n  info      print the quest number and name of quest files\n"},
        {{"-h"}, "Usage: " + program + " list SAVE [--json]\n", "Exit status:\n"},
        {{"help"}, "Usage: " + program + " list SAVE [--json]\n", "\nCommands:\n"},
        {{"list", "--help"}, "Usage: " + program + " list SAVE [--json]\n\n", "      --json       print one JSON array"},
        {{"export", "-h"},
         "Usage: " + program + " export SAVE SLOT QUEST.que [-f|--force]\n  or:  " + program +
             " export SAVE --all DIR [-f|--force]\n",
         "  -f, --force      replace quest files that exist\n"},
        {{"help", "import"}, "Usage: " + program + " import SAVE SLOT QUEST.que [-y|--yes] [--no-backup]\n",
         "  -y, --yes "},
        {{"import", "--help"}, "Usage: " + program + " import", "      --no-backup  keep no copy"},
        {{"clear", "save.bin", "--help"}, "Usage: " + program + " clear SAVE SLOT [-y|--yes] [--no-backup]\n",
         "      --no-backup  keep no copy"},
        {{"info", "--help"}, "Usage: " + program + " info QUEST.que... [--json]\n", "without a save file"},
        {{"help", "help"}, "Usage: " + program + " help [COMMAND]\n", "  -h, --help"},
        {{"help", "--help"}, "Usage: " + program + " help [COMMAND]\n", "  -h, --help"},
        {{"help", "clear", "-h"}, "Usage: " + program + " clear SAVE SLOT", ""},
        // Help wins over whatever else is wrong, as a user reaching for it expects.
        {{"import", "9", "--frob", "-h"}, "Usage: " + program + " import SAVE SLOT QUEST.que", ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& arg : c.args) trace += arg + " ";
        SCOPED_TRACE(trace);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 0);
        // With position 0, rfind can match only at the very beginning, so this is a starts-with
        // test that does not search the rest.
        EXPECT_EQ(run.out.rfind(c.start, 0), 0u) << run.out;
        // An empty piece is found in any text, so those cases check the beginning alone.
        EXPECT_NE(run.out.find(c.piece), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// info takes no save file and no slot and writes nothing, so its help says nothing of them.
TEST(HelpAndVersion, InfoHelpSpeaksOnlyOfWhatInfoTakes)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--help"}, std::vector<std::string>{"help", "info"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        RunResult run = RunSorvane(args);
        ASSERT_EQ(run.status, 0);
        // The search is case-sensitive and the list has "save data", not "save file": the info
        // help does say "without a save file", as the cases above require.
        for (const char* foreign : {"SAVE", "SLOT", "save data", "answered No", "written", "462,848"})
            EXPECT_EQ(run.out.find(foreign), std::string::npos) << foreign << " in\n" << run.out;
        EXPECT_NE(run.out.find("QUEST.que"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("26,640 bytes"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Exit status:\n  0  every quest file shown\n"), std::string::npos) << run.out;
    }
    // The other commands still say what SAVE and SLOT are.
    RunResult clear = RunSorvane({"clear", "--help"});
    // The phrase spans a line break, so wrapping that paragraph differently fails here as well.
    EXPECT_NE(clear.out.find("SLOT is a\nnumber from 1 to 6."), std::string::npos) << clear.out;
}

// The help is read by people and turned into the manual page: no parser notation such as "INT:INT in [1 - 6]",
// "TEXT" or "REQUIRED", and no line wider than a terminal.
TEST(HelpAndVersion, HelpReadsAsPlainText)
{
    // The empty string stands for the general help, which is asked for with --help instead of a
    // topic.
    const char* const commands[] = {"", "list", "export", "import", "clear", "info", "help"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        RunResult run = RunSorvane(*command ? std::vector<std::string>{"help", command} : std::vector<std::string>{"--help"});
        ASSERT_EQ(run.status, 0);
        for (const char* jargon : {"INT", "TEXT", "REQUIRED", "[1 - 6]", "Positionals", "Subcommands", "OPTIONS]"})
            EXPECT_EQ(run.out.find(jargon), std::string::npos) << jargon << " in\n" << run.out;
        // start is the first byte of a line and end its newline, so end - start is the length
        // without the newline. For "ab\ncd\n" the pairs are 0 and 2, then 3 and 5, both of length
        // 2. The step moves start past the newline before it searches again. Lengths are in bytes,
        // which equal columns for ASCII text.
        size_t start = 0;
        for (size_t end = run.out.find('\n'); end != std::string::npos; end = run.out.find('\n', start = end + 1))
            EXPECT_LE(end - start, 80u) << run.out.substr(start, end - start);
    }
}

}  // namespace
