// Faults no real file shows on cue, put into the file calls that the core runs on (faulty_calls.h): a file
// shrinking after its size test, a read, a write or a close that fails. Each is reported as that step's error, and
// the operation gives 0.
#include <errno.h>

#include <gtest/gtest.h>

#include "faulty_calls.h"
#include "ops/quest_add.h"
#include "ops/quest_transfer.h"
#include "ops/save_open.h"
#include "ops/save_versions.h"
#include "platform/user_folders.h"
#include "save_fixture.h"

namespace {

const char kExportSaveError[] = "ErrorCode 0x00001100\n\nセーブデータが開けません。";
const char kExportQuestError[] = "ErrorCode 0x00001200\n\nクエストデータが開けません。";
const char kQuestReadError[] = "ErrorCode 0x00000E00\n\nクエストデータが開けません。";
const char kImportSaveError[] = "ErrorCode 0x00001000\n\nセーブデータが開けません。";
const char kLoadError[] = "ErrorCode 0x00000400\n\nセーブデータが開けません。";

class CallFaultTest : public SaveFileTest {
protected:
    void SetUp() override
    {
        DisarmCallFaults();
        SaveFileTest::SetUp();
        fake.ui.files = &kFaultyCalls;
    }
    void TearDown() override
    {
        DisarmCallFaults();
        SaveFileTest::TearDown();
    }

    // The folder takes no new file, so a write goes in place, where it meets kind. No box is left from before.
    void ArmInPlaceWriteFault(CallFaultKind kind)
    {
        DisarmCallFaults();
        fake.boxes.clear();
        ArmCallFault(savePath, kFreshFileRefused);
        ArmCallFault(savePath, kind);
    }

    // The last box is this error; the fault was used.
    void ExpectFaultReported(const std::string& text)
    {
        EXPECT_EQ(CallFaultsUsed(), 1) << "the fault was never reached";
        ASSERT_FALSE(fake.boxes.empty());
        EXPECT_EQ(fake.boxes.back().kind, kFakeErrorBox);
        EXPECT_EQ(fake.boxes.back().text, text);
        EXPECT_EQ(fake.boxes.back().caption, "File Open Error!");
    }

    // Each step of replacing the save file that can fail, met by write (which answers Yes to its one question):
    // the box after the question is text, and the save, an older backup and the folder are as they were.
    template <typename Write>
    void ExpectEveryReplaceFaultChangesNothing(Write write, const std::string& text)
    {
        const Bytes olderBackup(kSaveFileSize, 0x42);
        ASSERT_TRUE(WriteFileBytes(savePath + ".bak", olderBackup));
        std::vector<std::string> before = ListFolder(dir);
        for (CallFaultKind kind : {kFreshFileFails, kFlushFails, kRenameFails}) {
            SCOPED_TRACE(kind);
            DisarmCallFaults();
            fake.boxes.clear();
            ArmCallFault(savePath, kind);
            EXPECT_EQ(write(), 0);
            ExpectFaultReported(text);
            EXPECT_EQ(fake.boxes.size(), 2u) << "the question, then the box";
            ExpectSaveUnchanged();
            EXPECT_TRUE(FileBytes(savePath + ".bak") == olderBackup);
            EXPECT_EQ(ListFolder(dir), before);
        }
    }
};

TEST_F(CallFaultTest, ExportOfASaveThatCannotBeOpened)
{
    ArmCallFault(savePath, kOpenFails);
    QueueFile(&fake, Path("out.que"));
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);
    ExpectFaultReported(kExportSaveError);
    EXPECT_FALSE(FileExists(Path("out.que")));
}

// Each step of the whole-file write that can fail, and whether a target was there before: the chosen name then
// holds what it held, and nothing new is left beside it.
const CallFaultKind kWriteSteps[] = {kFreshFileRefused, kFreshFileFails, kFlushFails, kRenameFails};

TEST_F(CallFaultTest, ExportWhoseWriteFails)
{
    const Bytes longer(kQuestFileSize + 100, 0x5A);
    for (bool existed : {false, true}) {
        for (CallFaultKind kind : kWriteSteps) {
            SCOPED_TRACE(std::string(existed ? "over a file, " : "new file, ") + "step " + std::to_string(kind));
            DisarmCallFaults();
            fake.boxes.clear();
            std::string quest = Path("out.que");
            remove(quest.c_str());
            if (existed) {
                ASSERT_TRUE(WriteFileBytes(quest, longer));
            }
            std::vector<std::string> before = ListFolder(dir);
            ArmCallFault(quest, kind);
            QueueFile(&fake, quest);
            EXPECT_EQ(ExportQuest(&fake.ui, &table, 2), 0);
            ExpectFaultReported(kExportQuestError);
            EXPECT_EQ(fake.boxes.size(), 1u);
            EXPECT_EQ(ListFolder(dir), before);
            if (existed) {
                EXPECT_TRUE(FileBytes(quest) == longer);
            }
        }
    }
    ExpectSaveUnchanged();
}

// The size test passed, then the file lost bytes before it was read: zeros must not go into the slot.
TEST_F(CallFaultTest, ImportOfAQuestFileThatShrank)
{
    for (long size : {(long)kQuestFileSize - 1, 200L, 0L}) {
        SCOPED_TRACE("cut to " + std::to_string(size));
        DisarmCallFaults();
        fake.boxes.clear();
        std::string quest = Path("in.que");
        ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
        ArmCallFault(quest, kShrinkOnOpen, size);
        QueueFile(&fake, quest);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
        ExpectFaultReported(kQuestReadError);
        EXPECT_EQ(fake.boxes.size(), 1u) << "no question after a failed read";
        fake.yesAnswers.clear();
    }
    ExpectSaveUnchanged();
}

TEST_F(CallFaultTest, ImportOfAQuestFileThatCannotBeOpenedAfterItsTest)
{
    std::string quest = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
    ArmCallFault(quest, kOpenFails);
    QueueFile(&fake, quest);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
    ExpectFaultReported(kQuestReadError);
    EXPECT_EQ(fake.boxes.size(), 1u);
    ExpectSaveUnchanged();
}

// A failure before the save file is replaced leaves it and an older backup as they were, and nothing beside them.
TEST_F(CallFaultTest, ImportWhoseWriteFails)
{
    std::string quest = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
    ExpectEveryReplaceFaultChangesNothing(
        [&] {
            QueueFile(&fake, quest);
            QueueAnswer(&fake, true);
            return ImportQuest(&fake.ui, &table, 4);
        },
        kImportSaveError);
}

// An add of quest files into slots 2 and 5 at once, with 2 and 5 empty.
class AddFaultTest : public CallFaultTest {
protected:
    void SetUp() override
    {
        CallFaultTest::SetUp();
        for (int slot : {2, 5}) PutSlotQuest(&save, slot, 0, "");
        WriteSave();
        LoadTable();
        for (int i = 0; i < 2; i++) {
            quests[i] = PatternQuest(20 + (unsigned)i, (uint16_t)(8800 + i), "q");
            paths[i] = Path(i ? "b.que" : "a.que");
            ASSERT_TRUE(WriteFileBytes(paths[i], quests[i]));
        }
    }

    int Add()
    {
        const char* each[] = {paths[0].c_str(), paths[1].c_str()};
        QueueAnswer(&fake, true);
        return AddQuests(&fake.ui, &table, each, 2);
    }

    Bytes quests[2];
    std::string paths[2];
};

// Each step of the one write that can fail: the save, its older backup and the folder are as they were.
TEST_F(AddFaultTest, AddWhoseWriteFails)
{
    ExpectEveryReplaceFaultChangesNothing([&] { return Add(); }, "ErrorCode 0x04000005\n\nセーブデータが開けません。");
}

// A folder that takes no new file: both slots go into the save file in place, in one write from the first one's
// start to the last one's end that leaves the slots between them as they were; a write that fails there says
// the slots may be partly written.
TEST_F(AddFaultTest, FolderThatRefusesNewFilesGetsTheSlotsWrittenInPlace)
{
    ArmCallFault(savePath, kFreshFileRefused);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(CallFaultsUsed(), 1);
    EXPECT_EQ(fake.writtenInPlace, 1);
    EXPECT_EQ(fake.backupPath, "") << "no backup was kept";
    Bytes written = save;
    for (int i = 0; i < 2; i++) std::copy(quests[i].begin(), quests[i].end(), written.begin() + SlotStart(i ? 5 : 2));
    EXPECT_TRUE(FileBytes(savePath) == written);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.que", "b.que", "save.bin"}));

    WriteSave();
    for (CallFaultKind kind : {kInPlaceWriteFails, kInPlaceCloseFails}) {
        SCOPED_TRACE(kind);
        ArmInPlaceWriteFault(kind);
        EXPECT_EQ(Add(), 0);
        EXPECT_EQ(CallFaultsUsed(), 2);
        ASSERT_EQ(ErrorBoxes(&fake).size(), 1u);
        EXPECT_EQ(ErrorBoxes(&fake)[0].text, "ErrorCode 0x04000005\n\nセーブデータが開けません。");
        EXPECT_EQ(ErrorBoxes(&fake)[0].slotPartlyWritten, kind == kInPlaceCloseFails);
        if (kind == kInPlaceWriteFails) ExpectSaveUnchanged();
    }
}

TEST_F(CallFaultTest, ClearWhoseWriteFails)
{
    for (CallFaultKind kind : {kFreshFileFails, kFlushFails, kRenameFails}) {
        for (int slot = 1; slot <= kSlotCount; slot++) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " step " + std::to_string(kind));
            DisarmCallFaults();
            fake.boxes.clear();
            ArmCallFault(savePath, kind);
            QueueAnswer(&fake, true);
            EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 0);
            char code[16];
            snprintf(code, sizeof code, "%08X", 0x500 + 0x100 * (slot - 1));
            ExpectFaultReported(std::string("ErrorCode 0x") + code + "\n\nセーブデータが開けません。");
            ExpectSaveUnchanged();
            EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
        }
    }
}

// A step of keeping the save as it was in its history that fails: the clear is done all the same, the note says
// that no version was kept, and nothing is left in the history's folder.
TEST_F(CallFaultTest, AVersionThatCannotBeKeptLeavesTheWriteDone)
{
    char full[kStagedPathSize];
    if (!FullPathOf(savePath.c_str(), full)) GTEST_SKIP() << "the page's module keeps no history of its own";
    const std::string history = Path("history");
    for (CallFaultKind kind : {kFreshFileFails, kFlushFails, kRenameFails}) {
        SCOPED_TRACE("step " + std::to_string(kind));
        DisarmCallFaults();
        RemoveTree(history);
        WriteSave();
        LoadTable();
        InitFakeUi(&fake, &owner);
        fake.ui.files = &kFaultyCalls;
        fake.ui.history = history.c_str();
        SaveHistory place;
        int off = 0;
        ASSERT_EQ(HistoryOfSave(&fake.ui, savePath.c_str(), &place, &off), 1);
        ArmCallFault(JoinPath(place.folder, "path.txt"), kind);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 3), 1);
        EXPECT_EQ(CallFaultsUsed(), 1) << "the fault was never reached";
        EXPECT_EQ(fake.versionNotKept, 1);
        EXPECT_TRUE(fake.boxes.size() == 1 && fake.boxes[0].kind == kFakeQuestionBox) << "no error box";
        EXPECT_EQ(FileBytes(savePath + ".bak"), save);
        SlotTable after;
        memset(&after, 0, sizeof after);
        ASSERT_EQ(LoadSaveFile(&after, savePath.c_str()), 1);
        EXPECT_EQ(after.slots[2].number, 0) << "slot 3 cleared";
        EXPECT_EQ(after.slots[3].number, table.slots[3].number);
        EXPECT_EQ(ListFolder(place.folder), std::vector<std::string>{}) << "something was left in the history";
    }
}

// A folder that takes no new file: the slot is written in place, as before, and no backup is made.
TEST_F(CallFaultTest, FolderThatRefusesNewFilesGetsTheSlotWrittenInPlace)
{
    ArmCallFault(savePath, kFreshFileRefused);
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 2), 1);
    EXPECT_EQ(CallFaultsUsed(), 1);
    std::fill(save.begin() + SlotStart(2), save.begin() + SlotStart(2) + kSlotSize - 1, 0);
    ExpectSaveUnchanged();

    Bytes quest = PatternQuest(3, 9999, "q");
    ASSERT_TRUE(WriteFileBytes(Path("in.que"), quest));
    ArmCallFault(savePath, kFreshFileRefused);
    QueueFile(&fake, Path("in.que"));
    QueueAnswer(&fake, true);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 5), 1);
    EXPECT_EQ(CallFaultsUsed(), 2);
    std::copy(quest.begin(), quest.end(), save.begin() + SlotStart(5));
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.que", "save.bin"}));
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
    EXPECT_EQ(fake.writtenInPlace, 2) << "each in-place write is told, for it kept no backup";

    // A folder that takes the new file is told nothing.
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 6), 1);
    EXPECT_EQ(fake.writtenInPlace, 2);
}

// Written in place, the slot is still checked: a write that fails there is reported, and the fault layer itself
// does not hide a write.
TEST_F(CallFaultTest, InPlaceWriteThatFails)
{
    for (CallFaultKind kind : {kInPlaceWriteFails, kInPlaceCloseFails}) {
        SCOPED_TRACE(kind);
        ArmInPlaceWriteFault(kind);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 1), 0);
        EXPECT_EQ(CallFaultsUsed(), 2);
        ASSERT_EQ(ErrorBoxes(&fake).size(), 1u);
        EXPECT_EQ(ErrorBoxes(&fake)[0].text, "ErrorCode 0x00000500\n\nセーブデータが開けません。");
        // A write that put nothing in leaves the save file as it was; one that failed after its bytes went in
        // says that the slot may be partly written.
        EXPECT_EQ(ErrorBoxes(&fake)[0].slotPartlyWritten, kind == kInPlaceCloseFails);
        EXPECT_EQ(fake.writtenInPlace, 0);
        if (kind == kInPlaceWriteFails) ExpectSaveUnchanged();
    }
}

// The save file is read whole through the update open before anything is written; a read that fails there, or a
// file that is no longer a save file's size, is the operation's own error.
TEST_F(CallFaultTest, SaveThatCannotBeReadWholeIsNotWritten)
{
    ArmCallFault(savePath, kReadFails);
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 3), 0);
    ExpectFaultReported("ErrorCode 0x00000700\n\nセーブデータが開けません。");
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

TEST_F(CallFaultTest, OpenOfASaveThatCannotBeReadAfterItsTest)
{
    std::string other = Path("other.bin");
    ASSERT_TRUE(WriteFileBytes(other, PatternSave()));
    SlotTable before = table;
    ArmCallFault(other, kOpenFails);
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, other.c_str()), 0);
    ExpectFaultReported(kLoadError);
    EXPECT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);
}

// A read that fails while the slots are read is no empty slot: the load and the re-read fail, the table as it was.
TEST_F(CallFaultTest, ReadErrorWhileTheSlotsAreRead)
{
    std::string other = Path("other.bin");
    Bytes otherSave = PatternSave();
    PutSlotQuest(&otherSave, 1, 4321, "other");
    ASSERT_TRUE(WriteFileBytes(other, otherSave));
    SlotTable before = table;
    ArmCallFault(other, kReadFails);
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, other.c_str()), 0);
    ExpectFaultReported(kLoadError);
    EXPECT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);

    ArmCallFault(savePath, kReadFails);
    WriteFileBytes(savePath, otherSave);
    int error = 0;
    EXPECT_EQ(ReadSlotTableWith(&kFaultyCalls, &table, savePath.c_str(), kRefreshSlots, &error), 0);
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);
    EXPECT_EQ(ReadSlotTableWith(&kFaultyCalls, &table, savePath.c_str(), kRefreshSlots, &error), 1);
    EXPECT_EQ(table.slots[0].number, 4321);
}

}  // namespace
