// A save file that another program changed or holds: an import or a clear acts only on the slot the user was shown,
// waits a short while for another writer, and never shows a box with the lock held.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "folder_hold.h"
#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace
{

const char kChangedText[] =
    "ErrorCode 0x03000000\n\n読み込んだ後にセーブデータが変更されたので、更新で今の内容を表示してください。";
const char kChangedReason[] = "the save file has changed since it was read";
const char kBusyReason[] = "another program is writing the save file";

// Gives true when nobody holds the folder's lock at this moment.
bool LockIsFree(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) close(fd);
    return free;
}

class ChangedSaveTest : public SaveFileTest
{
  protected:
    // Another program's write into the save file after the table was loaded.
    void ChangeOnDisk(int slot, uint16_t number, const std::string& name)
    {
        PutSlotQuest(&save, slot, number, name);
        WriteSave();
    }

    std::string OfferQuest(uint16_t number)
    {
        std::string path = Path("offered.que");
        EXPECT_TRUE(WriteFileBytes(path, PatternQuest(7, number, "offered")));
        QueueFile(&fake, path);
        return path;
    }

    void ExpectRefusedAsChanged(const std::string& what)
    {
        SCOPED_TRACE(what);
        std::vector<FakeBox> errors = ErrorBoxes(&fake);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, kChangedText);
        EXPECT_EQ(errors[0].caption, "Error!");
        EXPECT_EQ(errors[0].path, savePath);
        EXPECT_EQ(errors[0].reason, kChangedReason);
        ExpectSaveUnchanged();
        EXPECT_FALSE(FileExists(savePath + ".bak")) << "nothing was written, so no backup either";
    }
};

// What the other program changed, and whether the import into slot 2 (of quest 555) or the clear of slot 2 that
// the user confirmed still goes ahead: only a change to the slot itself, or the imported number in another slot,
// stops it.
struct Change {
    const char* what;
    int slot;
    uint16_t number;
    const char* name;
    bool importRefused;
    bool clearRefused;
};

const Change kChanges[] = {
    {"another quest in the slot", 2, 4321, "other", true, true},
    {"the slot's name only", 2, kFixtureNumbers[1], "renamed", true, true},
    {"the slot's number only", 2, 4321, kFixtureNames[1], true, true},
    {"the imported number in another slot", 5, 555, "same number", true, false},
    {"another slot, another number", 5, 4321, "unrelated", false, false},
};

TEST_F(ChangedSaveTest, ImportActsOnlyOnTheSlotTheUserWasShown)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ChangeOnDisk(c.slot, c.number, c.name);
        Bytes quest = PatternQuest(7, 555, "offered");
        OfferQuest(555);
        QueueAnswer(&fake, true);
        int done = ImportQuest(&fake.ui, &table, 2);
        if (c.importRefused) {
            EXPECT_EQ(done, 0);
            ExpectRefusedAsChanged(c.what);
        } else {
            EXPECT_EQ(done, 1);
            EXPECT_TRUE(ErrorBoxes(&fake).empty());
            Bytes before = save;
            std::copy(quest.begin(), quest.end(), save.begin() + SlotStart(2));
            ExpectSaveUnchanged();
            EXPECT_TRUE(FileBytes(savePath + ".bak") == before);
        }
    }
}

TEST_F(ChangedSaveTest, ClearActsOnlyOnTheSlotTheUserWasShown)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ChangeOnDisk(c.slot, c.number, c.name);
        QueueAnswer(&fake, true);
        int done = ClearQuestSlot(&fake.ui, &table, 2);
        if (c.clearRefused) {
            EXPECT_EQ(done, 0);
            ExpectRefusedAsChanged(c.what);
        } else {
            EXPECT_EQ(done, 1);
            EXPECT_TRUE(ErrorBoxes(&fake).empty());
            std::fill(save.begin() + SlotStart(2), save.begin() + SlotStart(2) + kSlotSize - 1, 0);
            ExpectSaveUnchanged();
        }
    }
}

// After a re-read the table shows the file as it is, and the same command goes ahead.
TEST_F(ChangedSaveTest, AfterTheUpdateTheSameClearGoesAhead)
{
    ChangeOnDisk(4, 4321, "other");
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 4), 0);
    ExpectRefusedAsChanged("before the update");

    ASSERT_EQ(RefreshSlotTable(&table, savePath.c_str()), 1);
    fake.boxes.clear();
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 4), 1);
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
}

// Another writer that holds the lock for good: each operation waits about two seconds, then refuses with its own
// code and the reason, and nothing is written.
TEST_F(ChangedSaveTest, AHoldThatLastsIsRefusedWithTheOperationsCode)
{
    if (!kOtherProgramsSeeTheFiles) GTEST_SKIP() << "no other program sees these files to hold their lock";
    FolderHold hold(dir);
    OfferQuest(555);
    QueueAnswer(&fake, true);
    QueueAnswer(&fake, true);
    QueueFile(&fake, Path("out.que"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 3), 0);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);

    std::vector<FakeBox> errors = ErrorBoxes(&fake);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, "ErrorCode 0x00001000\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[1].text, "ErrorCode 0x00000700\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[2].text, "ErrorCode 0x00001100\n\nセーブデータが開けません。");
    for (const FakeBox& box : errors) {
        EXPECT_EQ(box.caption, "File Open Error!");
        EXPECT_EQ(box.path, savePath);
        EXPECT_EQ(box.reason, kBusyReason);
    }
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"offered.que", "save.bin"}));
}

// A hold that ends within the wait is waited out.
TEST_F(ChangedSaveTest, ABriefHoldIsWaitedOut)
{
    if (!kOtherProgramsSeeTheFiles) GTEST_SKIP() << "no other program sees these files to hold their lock";
    FolderHold hold(dir);
    std::thread release([&hold] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        hold.Release();
    });
    QueueAnswer(&fake, true);
    int done = ClearQuestSlot(&fake.ui, &table, 3);
    release.join();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
    std::fill(save.begin() + SlotStart(3), save.begin() + SlotStart(3) + kSlotSize - 1, 0);
    ExpectSaveUnchanged();
}

// The question comes before the lock and every box after it: a user who leaves a box open keeps no other writer
// waiting.
std::string g_watchedDir;
std::vector<bool> g_lockFreeAtBox;

int AskWatched(const QuestUi*, const char*, const char*, const QuestionSubject*)
{
    g_lockFreeAtBox.push_back(LockIsFree(g_watchedDir));
    return 1;
}

void ShowWatched(const QuestUi*, const char*, const char*, const ErrorDetail*)
{
    g_lockFreeAtBox.push_back(LockIsFree(g_watchedDir));
}

TEST_F(ChangedSaveTest, NoBoxIsShownWithTheLockHeld)
{
    g_watchedDir = dir;
    g_lockFreeAtBox.clear();
    fake.ui.askYesNo = AskWatched;
    fake.ui.showError = ShowWatched;

    ChangeOnDisk(2, 4321, "other");
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 2), 0); // the question, then the changed save file's box
    ASSERT_EQ(unlink(savePath.c_str()), 0);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 1), 0); // the missing save file's box, before any question
    ASSERT_EQ(g_lockFreeAtBox.size(), 3u);
    for (size_t i = 0; i < g_lockFreeAtBox.size(); i++) EXPECT_TRUE(g_lockFreeAtBox[i]) << "box " << i;
}

} // namespace
