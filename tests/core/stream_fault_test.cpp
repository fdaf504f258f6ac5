// Faults no real file shows on cue: a file shrinking after its size test, a write or a close that fails. Each
// is reported as that step's error, and the operation gives 0.
#include <gtest/gtest.h>

#include "quest_transfer.h"
#include "save_fixture.h"
#include "save_open.h"
#include "stream_faults.h"

namespace {

// The sentences repeat, so it is the code that tells the failed step: an export gives 1100 for the
// save and 1200 for the quest file.
const char kExportSaveError[] = "ErrorCode 0x00001100\n\nセーブデータが開けません。";
const char kExportQuestError[] = "ErrorCode 0x00001200\n\nクエストデータが開けません。";
const char kQuestReadError[] = "ErrorCode 0x00000E00\n\nクエストデータが開けません。";
const char kImportSaveError[] = "ErrorCode 0x00001000\n\nセーブデータが開けません。";
const char kLoadError[] = "ErrorCode 0x00000400\n\nセーブデータが開けません。";

class StreamFaultTest : public SaveFileTest {
protected:
    void SetUp() override
    {
        // Armed faults live outside the fixture, so any left over are dropped before the base
        // class touches files, and again before it tidies up in TearDown.
        DisarmStreamFaults();
        SaveFileTest::SetUp();
    }
    void TearDown() override
    {
        DisarmStreamFaults();
        SaveFileTest::TearDown();
    }

    // The last box is this error; the fault was used.
    void ExpectFaultReported(const std::string& text)
    {
        // Exactly one, so a loop has to disarm before each pass, which also starts the count
        // again.
        EXPECT_EQ(StreamFaultsUsed(), 1) << "the fault was never reached";
        // An ASSERT in a helper leaves only the helper; here it keeps back() from being called on
        // an empty list.
        ASSERT_FALSE(fake.boxes.empty());
        EXPECT_EQ(fake.boxes.back().kind, kFakeErrorBox);
        EXPECT_EQ(fake.boxes.back().text, text);
        EXPECT_EQ(fake.boxes.back().caption, "File Open Error!");
    }
};

TEST_F(StreamFaultTest, ExportOfASaveThatCannotBeOpened)
{
    ArmStreamFault(savePath, "rb", kFailOpen);
    QueueFile(&fake, Path("out.que"));
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);
    ExpectFaultReported(kExportSaveError);
    // The save is opened before the quest file is created, so this failure leaves no empty export
    // behind.
    EXPECT_FALSE(FileExists(Path("out.que")));
}

TEST_F(StreamFaultTest, ExportWhoseWriteOrCloseFails)
{
    for (StreamFaultKind kind : {kFailWrite, kFailClose, kFailOpen}) {
        SCOPED_TRACE(kind);
        DisarmStreamFaults();
        fake.boxes.clear();
        // Path and mode must both match the stream the export opens, or the fault stays unused and
        // the helper reports it.
        ArmStreamFault(Path("out.que"), "w+b", kind);
        QueueFile(&fake, Path("out.que"));
        EXPECT_EQ(ExportQuest(&fake.ui, &table, 2), 0);
        ExpectFaultReported(kExportQuestError);
        // The error is the only box, as an export to a new file asks nothing.
        EXPECT_EQ(fake.boxes.size(), 1u);
    }
    ExpectSaveUnchanged();
}

// The size test passed, then the file lost bytes before it was read: zeros must not go into the slot.
TEST_F(StreamFaultTest, ImportOfAQuestFileThatShrank)
{
    // One byte short, far short and empty: a partial read must fail just as a read of nothing
    // does.
    for (long size : {(long)kQuestFileSize - 1, 200L, 0L}) {
        SCOPED_TRACE("cut to " + std::to_string(size));
        DisarmStreamFaults();
        fake.boxes.clear();
        std::string quest = Path("in.que");
        // Written anew in each pass, because the fault really cuts the file and the size test
        // needs a whole one to pass.
        ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
        ArmStreamFault(quest, "rb", kShrinkOnOpen, size);
        QueueFile(&fake, quest);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
        ExpectFaultReported(kQuestReadError);
        EXPECT_EQ(fake.boxes.size(), 1u) << "no question after a failed read";
        // The Yes was never asked for, so it would otherwise wait for the next pass.
        fake.yesAnswers.clear();
    }
    ExpectSaveUnchanged();
}

TEST_F(StreamFaultTest, ImportOfAQuestFileThatCannotBeOpenedAfterItsTest)
{
    std::string quest = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
    ArmStreamFault(quest, "rb", kFailOpen);
    QueueFile(&fake, quest);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
    ExpectFaultReported(kQuestReadError);
    // No answer is queued, since the quest file is read before the question would come.
    EXPECT_EQ(fake.boxes.size(), 1u);
    ExpectSaveUnchanged();
}

TEST_F(StreamFaultTest, ImportWhoseWriteOrCloseFails)
{
    // The failed write comes first, so the pass with the failing close still starts from an
    // untouched save.
    for (StreamFaultKind kind : {kFailWrite, kFailClose}) {
        SCOPED_TRACE(kind);
        DisarmStreamFaults();
        fake.boxes.clear();
        std::string quest = Path("in.que");
        ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, 9999, "q")));
        ArmStreamFault(savePath, "r+b", kind);
        QueueFile(&fake, quest);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
        ExpectFaultReported(kImportSaveError);
        // The question, then the error: the save is opened for writing only after the Yes. Its
        // bytes are not compared here, because kFailClose lets everything written reach the file.
        EXPECT_EQ(fake.boxes.size(), 2u);
    }
}

TEST_F(StreamFaultTest, ClearWhoseWriteOrCloseFails)
{
    for (StreamFaultKind kind : {kFailWrite, kFailClose}) {
        for (int slot = 1; slot <= kSlotCount; slot++) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " fault " + std::to_string(kind));
            DisarmStreamFaults();
            fake.boxes.clear();
            ArmStreamFault(savePath, "r+b", kind);
            QueueAnswer(&fake, true);
            EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 0);
            char code[16];
            // Each slot has its own code, 0x100 apart: slot 1 gives 00000500 and slot 3 gives
            // 00000700.
            snprintf(code, sizeof code, "%08X", 0x500 + 0x100 * (slot - 1));
            ExpectFaultReported(std::string("ErrorCode 0x") + code + "\n\nセーブデータが開けません。");
        }
    }
}

// A write that fails leaves the file as it was: the fault layer itself must not hide a write.
TEST_F(StreamFaultTest, FailedWriteReachesNothing)
{
    // Only kFailWrite suits this test, as a failing close would leave the cleared slot in the
    // file.
    ArmStreamFault(savePath, "r+b", kFailWrite);
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 1), 0);
    ExpectSaveUnchanged();
}

TEST_F(StreamFaultTest, OpenOfASaveThatCannotBeReadAfterItsTest)
{
    std::string other = Path("other.bin");
    // A whole, valid save, so that nothing but the fault can make the open fail.
    ASSERT_TRUE(WriteFileBytes(other, PatternSave()));
    SlotTable before = table;
    ArmStreamFault(other, "rb", kFailOpen);
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, other.c_str()), 0);
    ExpectFaultReported(kLoadError);
    EXPECT_EQ(fake.boxes.size(), 1u);
    // The table carries the save's path as well as its slots, so a failed open must leave both on
    // the save that was open before.
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);
}

}  // namespace
