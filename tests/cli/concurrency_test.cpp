// Two programs at one save file: two writers at once lose nothing, a writer that holds the save file's lock is
// waited for and then refused, and a Yes given after another program changed the slot writes nothing.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "folder_hold.h"
#include "run_sorvane.h"

namespace
{

const char kBusyReason[] = "(another program is writing the save file)";
// The window's sentence sends the user to its 更新; the command line's says to run the command again, in either
// language.
const char kChangedLine[] = ": ErrorCode 0x03000000: The save file was changed after it was read. (the save file has "
                            "changed since it was read); run the command again: it reads the save file afresh";
const char kChangedLineJapanese[] = ": ErrorCode 0x03000000: 読み込んだ後にセーブデータが変更されました。もう一度実行"
                                    "すると、今の内容を読み直します。（読み込んだ後にセーブデータが変わりました）";

// Two imports into the two empty slots of one save file, started together, round after round: each says done and
// its quest is in the save file, or says that another program was writing and its quest is not; never both done
// with one quest lost.
TEST(TwoWriters, ImportsAtOnceIntoTwoSlotsLoseNothing)
{
    const int rounds = UnderWine() ? 12 : 40;
    int bothDone = 0;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);
        Bytes questA = PatternQuest(3, 301, "A"), questB = PatternQuest(4, 302, "B");
        WriteFileBytes(folder.Path("a.que"), questA);
        WriteFileBytes(folder.Path("b.que"), questB);

        StartedRun a = StartSorvane({"import", save, "2", folder.Path("a.que"), "--yes"});
        StartedRun b = StartSorvane({"import", save, "5", folder.Path("b.que"), "--yes"});
        RunResult doneA = WaitForSorvane(&a), doneB = WaitForSorvane(&b);

        Bytes expected = image;
        const struct {
            const RunResult* run;
            int slot;
            const Bytes* quest;
        } writers[] = {{&doneA, 2, &questA}, {&doneB, 5, &questB}};
        for (const auto& writer : writers) {
            if (writer.run->status == 0) {
                expected = WithSlot(expected, writer.slot, *writer.quest);
            } else {
                EXPECT_EQ(writer.run->status, 1) << writer.run->err;
                EXPECT_NE(writer.run->err.find(kBusyReason), std::string::npos) << writer.run->err;
            }
        }
        EXPECT_TRUE(doneA.status == 0 || doneB.status == 0) << "whichever holds the lock first writes";
        if (doneA.status == 0 && doneB.status == 0) bothDone++;
        EXPECT_EQ(FileBytes(save), expected) << "a quest that its import said it wrote is not in the save file";
        // The backup is the save file as one of the two found it.
        Bytes backup = FileBytes(save + ".bak");
        EXPECT_TRUE(backup == image || backup == WithSlot(image, 2, questA) || backup == WithSlot(image, 5, questB));
        EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"a.que", "b.que", "save.bin", "save.bin.bak"}));
    }
    // One write takes milliseconds and the wait is two seconds, so both are nearly always done; a refusal after a
    // longer wait on a busy machine is no fault, so the count is only told.
    printf("both imports done in %d of %d rounds\n", bothDone, rounds);
}

TEST(TwoWriters, AHoldThatLastsRefusesEveryCommandWithItsCode)
{
    if (UnderWine()) GTEST_SKIP() << "the Windows lock is a file of its own, held in tests/win";
    SaveAndQuest files(2, 300, "新しいクエスト");
    const struct {
        std::vector<std::string> args;
        std::string code;
    } cases[] = {
        {{"import", files.save, "2", files.quest, "--yes"}, "0x00001000"},
        {{"clear", files.save, "3", "--yes"}, "0x00000700"},
        {{"export", files.save, "1", files.folder.Path("out.que")}, "0x00001100"},
    };
    FolderHold hold(files.folder.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sorvane: " + files.save + ": ErrorCode " + c.code + ": The save file cannot be opened. " +
                               kBusyReason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FileBytes(files.save), files.image);
        EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"in.que", "save.bin"}));
    }
}

TEST(TwoWriters, AHoldThatEndsIsWaitedOut)
{
    if (UnderWine()) GTEST_SKIP() << "the Windows lock is a file of its own, held in tests/win";
    SaveAndQuest files(2, 300, "新しいクエスト");
    FolderHold hold(files.folder.path);
    std::thread release([&hold] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        hold.Release();
    });
    RunResult run = RunSorvane({"import", files.save, "2", files.quest, "--yes"});
    release.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileBytes(files.save), WithSlot(files.image, 2, files.questBytes));
}

// A folder named as the save file with ".lock" is no other program writing. On Windows, where the lock is a file
// of that name, import, clear and export, which hold the lock, are refused at once saying what stands there, and
// write nothing; elsewhere the lock is the save file's folder's own, and the folder is only a name beside the save
// file.
TEST(LockFolder, IsSaidToBeWhatItIs)
{
    SaveAndQuest files(2, 300, "新しいクエスト");
    std::string lockFolder = files.save + ".lock";
    ASSERT_EQ(mkdir(lockFolder.c_str(), 0777), 0);
    const struct {
        std::vector<std::string> args;
        std::string code;
    } cases[] = {
        {{"import", files.save, "2", files.quest, "--yes", "--no-backup"}, "0x00001000"},
        {{"clear", files.save, "3", "--yes", "--no-backup"}, "0x00000700"},
        {{"export", files.save, "1", files.folder.Path("out.que")}, "0x00001100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunResult run = RunSorvane(c.args);
        if (!UnderWine()) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sorvane: " + files.save + ": ErrorCode " + c.code +
                               ": The save file cannot be opened. (a folder of the save file's name with \".lock\" stands "
                               "where its lock goes; move or rename that folder)\n");
        EXPECT_EQ(FileBytes(files.save), files.image);
    }
    // Reading needs no lock of its own: the listing is not held up.
    RunResult list = RunSorvane({"list", files.save});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    std::set<std::string> left = {"in.que", "save.bin", "save.bin.lock"};
    if (!UnderWine()) left.insert("out.que");
    EXPECT_EQ(FolderNames(files.folder.path), left);
}

// The question waits for the user with no lock held; once answered, the slot is compared with what the question
// named, and another program's change in between stops the write.
TEST(ChangedWhileAsked, ClearAndImportAnsweredYesWriteNothing)
{
    const struct {
        const char* what;
        std::vector<std::string> args; // after the save file; "in.que" is completed with the folder
        int changedSlot;
        uint16_t changedNumber;
    } cases[] = {
        {"clear of a slot that got another quest", {"clear", "4"}, 4, 9000},
        {"import into a slot that got another quest", {"import", "2", "in.que"}, 2, 9000},
        {"import of a number that another slot got", {"import", "2", "in.que"}, 5, 300},
    };
    for (const auto& c : cases)
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (japanese ? " in Japanese" : " in English"));
        RunLocale before = UseRunLocale(japanese ? RunLocale{"", "ja_JP.UTF-8", nullptr} : kEnglishRuns);
        SaveAndQuest files(2, 300, "新しいクエスト");
        std::vector<std::string> args = {c.args[0], files.save};
        for (size_t i = 1; i < c.args.size(); i++) args.push_back(c.args[i] == "in.que" ? files.quest : c.args[i]);
        Bytes changed = files.image;
        PutSlotQuest(&changed, c.changedSlot, c.changedNumber, "外で変更");

        RunResult run = RunSorvaneOnTerminal(args, "y", [&] { WriteFileBytes(files.save, changed); });
        UseRunLocale(before);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("[y/N] "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("sorvane: " + files.save + (japanese ? kChangedLineJapanese : kChangedLine) + "\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("更新"), std::string::npos) << run.out;
        EXPECT_EQ(FileBytes(files.save), changed) << "the other program's change is all there is";
        EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"in.que", "save.bin"}));
    }
}

// A save file that another program gave another size while the question waited (an encrypted save copied over
// it, a cut-off copy) is not written, and the line says why: it opened well, so "cannot be opened" alone is not true.
TEST(ChangedWhileAsked, ASaveOfAnotherSizeIsNotWrittenAndTheLineSaysWhy)
{
    const struct {
        const char* what;
        std::vector<std::string> args; // after the save file; "in.que" is completed with the folder
        size_t size;
        std::string error; // after "sorvane: SAVE"
    } cases[] = {
        {"clear of a save that became encrypted save data",
         {"clear", "4"},
         kEncryptedSaveSize,
         ": ErrorCode 0x00000800: The save file cannot be opened."},
        {"import into a save that was cut short",
         {"import", "2", "in.que"},
         kSaveFileSize - 1,
         ": ErrorCode 0x00001000: The save file cannot be opened."},
    };
    const std::string why = " (no longer 462,848 bytes: the save file has changed since it was read)\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAndQuest files(2, 300, "新しいクエスト");
        std::vector<std::string> args = {c.args[0], files.save};
        for (size_t i = 1; i < c.args.size(); i++) args.push_back(c.args[i] == "in.que" ? files.quest : c.args[i]);
        Bytes changed = files.image;
        changed.resize(c.size, 0x5A);

        RunResult run = RunSorvaneOnTerminal(args, "y", [&] { WriteFileBytes(files.save, changed); });
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("[y/N] "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("sorvane: " + files.save + c.error + why), std::string::npos) << run.out;
        EXPECT_EQ(FileBytes(files.save), changed);
        EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"in.que", "save.bin"}));
    }
}

} // namespace
