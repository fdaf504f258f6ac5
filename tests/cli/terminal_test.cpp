// The question on a terminal (a console under Wine): asked with names in full, and only a whole Yes writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <vector>

#include <set>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

TEST(TerminalQuestion, ImportAskedWithTheNamesInFullAndYesWrites)
{
    const struct {
        const char* what;
        int slot;
        std::string questName;
        std::string question;
    } cases[] = {
        {"into an empty slot", 2, "新しいクエスト",
         "Quest number: 300\nQuest name: 新しいクエスト\n\nWrite this quest into slot 2? [y/N] "},
        // Code page 932 has no è, û or é: the window shows blanks, the terminal the letters.
        {"over a quest, which the question names", 4, "Crème brûlée",
         "Quest number: 300\nQuest name: Crème brûlée\nslot 4 holds quest 7 Crème brûlée, which this replaces\n\n"
         "Write this quest into slot 4? [y/N] "},
        {"a Hangul name over a Japanese one", 1, "사막의 결투",
         "Quest number: 300\nQuest name: 사막의 결투\nslot 1 holds quest 105 砂漠の決戦・第二幕, which this "
         "replaces\n\nWrite this quest into slot 1? [y/N] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAndQuest files(2, 300, c.questName);
        auto& [folder, save, quest, image, questBytes] = files;

        RunResult run = RunSorvaneOnTerminal({"import", save, std::to_string(c.slot), quest}, "y");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.question), std::string::npos) << run.out;
        EXPECT_EQ(FileBytes(save), WithSlot(image, c.slot, questBytes));
    }
}

TEST(TerminalQuestion, ClearAskedWithTheNameInFull)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvaneOnTerminal({"clear", save, "4"}, "yes");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Delete Crème brûlée from slot 4? [y/N] "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("slot 4 cleared\n"), std::string::npos) << run.out;
}

struct TypedAnswer {
    const char* answer;
    bool yes;
};

const TypedAnswer kLatinAnswers[] = {
    {"y", true},       {"Y", true},     {"yes", true},  {"YeS", true},   {"  yes\t", true},
    {"n", false},      {"", false},     {"yep", false}, {"no", false},   {"y n", false},
    {"yes no", false}, {"y\tn", false}, {"ye", false},  {"yess", false}, {"y,", false},
};

// Typed in Japanese; on Windows through the console, which must hand it over as UTF-8. With the input method on,
// y and n come as full-width letters and a blank as the ideographic space.
const TypedAnswer kJapaneseAnswers[] = {
    {"はい", true},     {" はい\t", true},  {"　はい　", true},  {"ｙ", true},      {"Ｙ", true},
    {"ｙｅｓ", true},   {"ＹＥＳ", true},    {"Ｙｅｓ", true},    {"　ｙ　", true},  {"いいえ", false},
    {"はいはい", false}, {"は", false},      {"はい いいえ", false}, {"ｎ", false},  {"Ｎ", false},
    {"ｎｏ", false},    {"ｙｅ", false},     {"ｙ ｎ", false},    {"ｙｅｓｓ", false},
};

TEST(TerminalQuestion, OnlyAWholeYesWrites)
{
    std::vector<TypedAnswer> cases(std::begin(kLatinAnswers), std::end(kLatinAnswers));
    cases.insert(cases.end(), std::begin(kJapaneseAnswers), std::end(kJapaneseAnswers));
    for (const TypedAnswer& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);

        RunResult run = RunSorvaneOnTerminal({"clear", save, "1"}, c.answer);
        EXPECT_NE(run.out.find("Delete 砂漠の決戦・第二幕 from slot 1? [y/N] "), std::string::npos) << run.out;
        if (c.yes) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_NE(FileBytes(save), image);
        } else {
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find("sorvane: answered No; the save file is unchanged"), std::string::npos) << run.out;
            EXPECT_EQ(FileBytes(save), image);
        }
    }
}

// Output on a terminal goes through the console under Wine: names that its code page lacks still show.
TEST(TerminalQuestion, ListOnATerminalShowsEveryName)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvaneOnTerminal({"list", save}, "");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("   3   60000  사막의 결투\n   4       7  Crème brûlée\n"), std::string::npos) << run.out;
}

// A save file that cannot be written is said to be so before the question, not after a Yes.
TEST(TerminalQuestion, ReadOnlySaveRefusedBeforeTheQuestion)
{
    if (!UnderWine() && geteuid() == 0) GTEST_SKIP() << "root writes a read-only file here";
    const struct {
        std::vector<std::string> args; // after the save file
        std::string err;
    } cases[] = {
        {{"clear", "1"}, ": ErrorCode 0x00000500: The save file cannot be opened. ("},
        {{"import", "2", "in.que"}, ": ErrorCode 0x00001000: The save file cannot be opened. ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);
        WriteFileBytes(folder.Path("in.que"), PatternQuest(2, 300, "x"));
        chmod(save.c_str(), 0444);

        std::vector<std::string> args = {c.args[0], save, c.args[1]};
        if (c.args.size() > 2) args.push_back(folder.Path(c.args[2]));
        RunResult run = RunSorvaneOnTerminal(args, "y");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find("[y/N]"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("sorvane: " + save + c.err), std::string::npos) << run.out;
        EXPECT_EQ(FileBytes(save), image);
        chmod(save.c_str(), 0644);
    }
}

// An answer that ends with the end of input rather than Enter (Ctrl+D) leaves the cursor after it: the next
// line still starts on its own. A Windows console reads a line only on Enter, even its end of input (Ctrl+Z): the
// next line then follows with no empty one between.
TEST(TerminalQuestion, AnAnswerEndedByTheEndOfInputEndsItsLine)
{
    const struct {
        bool wine; // a Windows console's case rather than a POSIX terminal's
        const char* typed;
        int status;
        std::string shown;
    } cases[] = {
        {false, "y\x04\x04", 0, "[y/N] y\nslot 1 cleared\n"},
        {false, "\x04", 1, "[y/N] \nsorvane: answered No; the save file is unchanged\n"},
        {false, "n\x04\x04", 1, "[y/N] n\nsorvane: answered No; the save file is unchanged\n"},
        // Ctrl+Z and Enter: the console has moved to a new line itself.
        {true, "\x1a\r", 1, "[y/N] \nsorvane: answered No; the save file is unchanged\n"},
    };
    for (const auto& c : cases) {
        if (c.wine != UnderWine()) continue;
        SCOPED_TRACE(c.shown);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);

        RunResult run = RunSorvaneOnTerminalTyping({"clear", save, "1"}, c.typed);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
        EXPECT_EQ(FileBytes(save) == image, c.status != 0);
    }
}

// Ctrl+C at the question, before an answer or after a typed y, ends the program with a status that no script takes
// for done, and nothing is written. Natively the terminal's SIGINT kills it; sorvane-cli.exe ends with
// STATUS_CONTROL_C_EXIT (0xC000013A), whose low byte Wine gives as its exit status.
TEST(TerminalQuestion, CtrlCAtTheQuestionIsNeverDone)
{
    const int interrupted = UnderWine() ? 0x3A : -1;
    for (const char* typed : {"\x03", "y\x03"}) {
        SCOPED_TRACE(typed[0] == 'y' ? "after y" : "before an answer");
        SaveAndQuest files(2, 300, "新しいクエスト");
        RunResult clear = RunSorvaneOnTerminalTyping({"clear", files.save, "1"}, typed);
        EXPECT_EQ(clear.status, interrupted) << clear.out;
        RunResult import = RunSorvaneOnTerminalTyping({"import", files.save, "2", files.quest}, typed);
        EXPECT_EQ(import.status, interrupted) << import.out;
        EXPECT_EQ(FileBytes(files.save), files.image);
        EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"in.que", "save.bin"}));
    }
}

// In a folder that takes no new file the slot can only be written into the save file in place, with no backup:
// the user hears so before answering, and once, not again after the write.
TEST(TerminalQuestion, NoBackupIsSaidBeforeTheQuestion)
{
    const std::string inPlace = "the folder takes no new file, so the slot will be written into the save file in place";
    const struct {
        const char* what;
        std::vector<std::string> args; // after the save file; in.que is completed with the folder
        const char* answer;
        std::string before;
        std::string after;
        bool written;
    } cases[] = {
        {"clear, answered Yes", {"clear", "1"}, "y", "no backup will be kept: " + inPlace, "slot 1 cleared\n", true},
        {"import, answered Yes", {"import", "2", "in.que"}, "y", "no backup will be kept: " + inPlace, " -> slot 2\n",
         true},
        {"add of one quest file, answered Yes", {"add", "in.que"}, "y", "no backup will be kept: " + inPlace,
         " -> slot 2\n", true},
        {"clear, answered No", {"clear", "1"}, "n", "no backup will be kept: " + inPlace,
         "sorvane: answered No; the save file is unchanged\n", false},
        {"clear without a backup asked for", {"clear", "1", "--no-backup"}, "y", inPlace, "slot 1 cleared\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAndQuest files(2, 300, "新しいクエスト");
        std::vector<std::string> args = {c.args[0], files.save};
        for (size_t i = 1; i < c.args.size(); i++) args.push_back(c.args[i] == "in.que" ? files.quest : c.args[i]);
        NoNewFiles guard(files.folder.path);
        if (!guard.made) GTEST_SKIP() << "this system gives no folder that takes no new file";

        RunResult run = RunSorvaneOnTerminal(args, c.answer);
        EXPECT_EQ(run.status, c.written ? 0 : 1) << run.out;
        size_t note = run.out.find("sorvane: " + files.save + ": " + c.before + "\n");
        size_t question = run.out.find("[y/N]");
        EXPECT_NE(note, std::string::npos) << run.out;
        EXPECT_LT(note, question) << run.out;
        EXPECT_NE(run.out.find(c.after, question), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("no backup was kept"), std::string::npos) << "said twice:\n" << run.out;
        EXPECT_EQ(FileBytes(files.save) == files.image, !c.written);
        EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"in.que", "save.bin"}));
    }
}

// A folder under the backup's name would refuse the write after a Yes: it is named before the question instead.
TEST(TerminalQuestion, ABackupFolderIsNamedBeforeTheQuestion)
{
    SaveAndQuest files(2, 300, "新しいクエスト");
    WriteFileBytes(files.save, files.image);
    ASSERT_EQ(mkdir((files.save + ".bak").c_str(), 0755), 0);

    RunResult run = RunSorvaneOnTerminal({"clear", files.save, "1"}, "y");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out.find("[y/N]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sorvane: " + files.save + ".bak is a folder, so the save file as it was cannot be kept "
                           "under that name; nothing written (give --no-backup to write without keeping it)\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(FileBytes(files.save), files.image);
}

} // namespace
