// The question on a terminal (a console under Wine): asked with names in full, and only a whole Yes writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <vector>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

Bytes WithSlot(Bytes save, int slot, const Bytes& image)
{
    std::copy(image.begin(), image.end(), save.begin() + SlotStart(slot));
    return save;
}

TEST(TerminalQuestion, ImportAskedWithTheNamesInFullAndYesWrites)
{
    const struct {
        const char* what;
        int slot;
        std::string questName;
        std::string question;
    } cases[] = {
        {"into an empty slot", 2, "新しいクエスト",
         "クエスト番号：300\nクエスト名：新しいクエスト\n\nこのクエストを書き込みますか？ [y/N] "},
        // Code page 932 has no è, û or é: the window shows blanks, the terminal the letters.
        {"over a quest, which the question names", 4, "Crème brûlée",
         "クエスト番号：300\nクエスト名：Crème brûlée\nslot 4 holds quest 7 Crème brûlée, which this replaces\n\n"
         "このクエストを書き込みますか？ [y/N] "},
        {"a Hangul name over a Japanese one", 1, "사막의 결투",
         "クエスト番号：300\nクエスト名：사막의 결투\nslot 1 holds quest 105 砂漠の決戦・第二幕, which this "
         "replaces\n\nこのクエストを書き込みますか？ [y/N] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAndQuest files(2, 300, c.questName);
        auto& [folder, save, quest, image, questBytes] = files;

        RunResult run = RunSorvaneOnTerminal({"import", save, std::to_string(c.slot), quest}, "y");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.question), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(save), WithSlot(image, c.slot, questBytes));
    }
}

TEST(TerminalQuestion, ClearAskedWithTheNameInFull)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvaneOnTerminal({"clear", save, "4"}, "yes");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Crème brûléeを削除しますか？ [y/N] "), std::string::npos) << run.out;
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

// Typed in Japanese; on Windows through the console, which must hand it over as UTF-8.
const TypedAnswer kJapaneseAnswers[] = {
    {"はい", true}, {" はい\t", true}, {"いいえ", false}, {"はいはい", false}, {"は", false}, {"はい いいえ", false},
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
        EXPECT_NE(run.out.find("砂漠の決戦・第二幕を削除しますか？ [y/N] "), std::string::npos) << run.out;
        if (c.yes) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_NE(ReadFile(save), image);
        } else {
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find("sorvane: answered No; the save file is unchanged"), std::string::npos) << run.out;
            EXPECT_EQ(ReadFile(save), image);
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
        {{"clear", "1"}, ": ErrorCode 0x00000500: セーブデータが開けません。 ("},
        {{"import", "2", "in.que"}, ": ErrorCode 0x00001000: セーブデータが開けません。 ("},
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
        EXPECT_EQ(ReadFile(save), image);
        chmod(save.c_str(), 0644);
    }
}

} // namespace
