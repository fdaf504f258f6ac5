// Clearing a slot: the delete question, the 26,639 zero bytes, and the error of each slot.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace {

// Tests the clear of a slot, which asks first, then zeroes the slot in the save file except for
// its last byte, and by default keeps the former save as a backup. Answers are queued before the
// call, and ClearInModel makes the same change to save, so that the file can be compared with it.
// The table gives the clear its path and the name it asks about, so some tests change the table
// alone to tell it from the file.
const char* const kClearErrors[kSlotCount] = {
    "ErrorCode 0x00000500\n\nセーブデータが開けません。", "ErrorCode 0x00000600\n\nセーブデータが開けません。",
    "ErrorCode 0x00000700\n\nセーブデータが開けません。", "ErrorCode 0x00000800\n\nセーブデータが開けません。",
    "ErrorCode 0x00000900\n\nセーブデータが開けません。", "ErrorCode 0x00000A00\n\nセーブデータが開けません。",
};

class ClearTest : public SaveFileTest {
protected:
    // The save file after a clear of slot k: all but the slot's last byte zero.
    void ClearInModel(int slot)
    {
        for (size_t i = 0; i < (size_t)kSlotSize - 1; i++) save[SlotStart(slot) + i] = 0;
    }
};

// The clears pile up in one save: by slot 6 the comparison also shows that the five slots before
// it are still as their own clears left them.
TEST_F(ClearTest, ClearsAllButTheLastByteOfEverySlot)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        unsigned char last = save[SlotStart(slot) + kSlotSize - 1];
        ASSERT_NE(last, 0) << "the fixture's last byte must show whether it was kept";
        QueueAnswer(&fake, true);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 1);
        ClearInModel(slot);
        ExpectSaveUnchanged();
        EXPECT_EQ(save[SlotStart(slot) + kSlotSize - 1], last);
    }
    EXPECT_EQ(fake.boxes.size(), (size_t)kSlotCount);
    EXPECT_EQ(fake.unscripted, 0);
}

TEST_F(ClearTest, KeepsTheSaveAsItWasBesideIt)
{
    Bytes original = save;
    chmod(savePath.c_str(), 0640);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ClearQuestSlot(&fake.ui, &table, 5), 1);
    ClearInModel(5);
    ExpectSaveUnchanged();
    EXPECT_TRUE(FileBytes(savePath + ".bak") == original);
    struct stat info;
    ASSERT_EQ(stat(savePath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the new save file keeps the mode of the old";

    QueueAnswer(&fake, true);
    ASSERT_EQ(ClearQuestSlot(&fake.ui, &table, 1, kNoSaveBackup), 1);
    ClearInModel(1);
    ExpectSaveUnchanged();
    // The backup still holds the save from before slot 5 was cleared: the second clear, told to
    // make no backup, leaves the older one alone.
    EXPECT_TRUE(FileBytes(savePath + ".bak") == original);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
}

TEST_F(ClearTest, SaveThatChangedSizeIsNotWritten)
{
    Bytes longer = save;
    longer.push_back(1);
    ASSERT_TRUE(WriteFileBytes(savePath, longer));
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 2), 0);
    // The changed size is found only after the Yes, so box 0 is the question and box 1 the error.
    ASSERT_EQ(fake.boxes.size(), 2u);
    EXPECT_EQ(fake.boxes[1].text, kClearErrors[1]);
    EXPECT_TRUE(FileBytes(savePath) == longer);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

TEST_F(ClearTest, AsksWithTheSlotsDisplayName)
{
    SKIP_WITHOUT_DISPLAY_NAMES();
    QueueAnswer(&fake, false);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 2), 0);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].kind, kFakeQuestionBox);
    EXPECT_EQ(fake.boxes[0].text, "クエストを削除しますか？");
    // The same sentence again as code page 932 bytes, which fails if the literals were compiled in
    // another encoding.
    EXPECT_EQ(fake.boxes[0].text, "\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82"
                                  "\xA9\x81\x48");
    EXPECT_EQ(fake.boxes[0].caption, "削除");
    EXPECT_EQ(fake.boxes[0].owner, &owner);
    ExpectSaveUnchanged();
}

TEST_F(ClearTest, NoLeavesTheSaveUntouched)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        QueueAnswer(&fake, false);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 0);
    }
    EXPECT_EQ(fake.boxes.size(), (size_t)kSlotCount);
    ExpectSaveUnchanged();
}

// The question is formed in full whatever the length of the name: the longest display names a slot can give.
TEST_F(ClearTest, QuestionHoldsTheWholeDisplayName)
{
    SKIP_WITHOUT_DISPLAY_NAMES();
    std::string alphas;
    // An alpha takes two bytes in UTF-8 and two in code page 932, so 120 of them fill the 240
    // bytes of the name and show as 240 bytes too.
    for (int i = 0; i < 120; i++) alphas += "\xCE\xB1";
    std::string alphasShown;
    for (int i = 0; i < 120; i++) alphasShown += "\x83\xBF";
    PutSlotQuest(&save, 3, 3, AsciiName(240));
    PutSlotQuest(&save, 4, 4, alphas);
    WriteSave();
    LoadTable();
    // Checked first so that a name cut short in the table is not taken for one cut short in the
    // question.
    ASSERT_EQ(strlen(table.slots[2].displayName), 240u);
    ASSERT_EQ(strlen(table.slots[3].displayName), 240u);

    QueueAnswer(&fake, false);
    QueueAnswer(&fake, false);
    ClearQuestSlot(&fake.ui, &table, 3);
    ClearQuestSlot(&fake.ui, &table, 4);
    ASSERT_EQ(fake.boxes.size(), 2u);
    EXPECT_EQ(fake.boxes[0].text, AsciiName(240) + "を削除しますか？");
    EXPECT_EQ(fake.boxes[1].text, alphasShown + "を削除しますか？");
}

// The question shows the table's name, not the file's: nothing is read before the answer.
TEST_F(ClearTest, QuestionUsesTheTable)
{
    strcpy(table.slots[0].displayName, "from the table");
    QueueAnswer(&fake, false);
    ClearQuestSlot(&fake.ui, &table, 1);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "from the tableを削除しますか？");
}

TEST_F(ClearTest, SlotOutOfRangeAsksNothing)
{
    for (int slot : {0, 7}) {
        QueueAnswer(&fake, true);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 0) << slot;
        // The Yes is left over when nothing is asked, and would otherwise wait for the next slot.
        fake.yesAnswers.clear();
    }
    EXPECT_TRUE(fake.boxes.empty());
    ExpectSaveUnchanged();
}

// A save file that cannot be opened for writing is refused before the question, whose Yes could only end in
// this box.
TEST_F(ClearTest, ErrorOfEachSlot)
{
    const std::string paths[] = {Path("missing.bin"), dir};
    for (const std::string& path : paths) {
        // Only the table's path is changed: savePath still names the real save, which is compared
        // at the end.
        snprintf(table.savePath, sizeof table.savePath, "%s", path.c_str());
        for (int slot = 1; slot <= kSlotCount; slot++) {
            SCOPED_TRACE(path + " slot " + std::to_string(slot));
            fake.boxes.clear();
            EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, slot), 0);
            ASSERT_EQ(fake.boxes.size(), 1u);
            EXPECT_EQ(fake.boxes[0].kind, kFakeErrorBox);
            // The code grows by 0x100 with each slot: 0x00000500 for slot 1, 0x00000A00 for slot
            // 6.
            EXPECT_EQ(fake.boxes[0].text, kClearErrors[slot - 1]);
            EXPECT_EQ(fake.boxes[0].caption, "File Open Error!");
            EXPECT_EQ(fake.boxes[0].owner, &owner);
        }
    }
    // The early test for writing must not create the file it finds missing.
    EXPECT_FALSE(FileExists(Path("missing.bin")));
    ExpectSaveUnchanged();
}

TEST_F(ClearTest, ReadOnlySave)
{
    // Where root is not bound by file modes, a file of mode 0444 would still open for writing and
    // the refusal would not come.
    if (geteuid() == 0 && !kFileModesBindRoot) GTEST_SKIP() << "root writes read-only files";
    chmod(savePath.c_str(), 0444);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 6), 0);
    ASSERT_EQ(fake.boxes.size(), 1u) << "no question";
    EXPECT_EQ(fake.boxes[0].text, kClearErrors[5]);
    chmod(savePath.c_str(), 0644);
    ExpectSaveUnchanged();
}

}  // namespace
