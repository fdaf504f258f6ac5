// The question on a terminal: asked in UTF-8, and only y writes.
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

TEST(TerminalQuestion, ImportAskedInUtf8AndYesWrites)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path("in.que");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    Bytes questBytes = PatternQuest(2, 300, "新しいクエスト");
    WriteFileBytes(quest, questBytes);

    RunResult run = RunSorvaneOnTerminal({"import", save, "2", quest}, "y");
    EXPECT_EQ(run.status, 0) << run.out;
    // The terminal turns each line feed into CR LF.
    EXPECT_NE(run.out.find("クエスト番号：300\r\nクエスト名：新しいクエスト\r\n\r\nこのクエストを書き込みますか？ [y/N] "),
              std::string::npos)
        << run.out;
    Bytes expected = image;
    std::copy(questBytes.begin(), questBytes.end(), expected.begin() + SlotStart(2));
    EXPECT_EQ(ReadFile(save), expected);
}

TEST(TerminalQuestion, AnythingButYesLeavesTheSave)
{
    const char* answers[] = {"n", "", "yep", "no"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);

        RunResult run = RunSorvaneOnTerminal({"clear", save, "1"}, answer);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("砂漠の決戦・第二幕を削除しますか？ [y/N] "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("sorvane: answered No; the save file is unchanged"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(save), image);
    }
}

}  // namespace
