// The transfers on Windows: the runtime's streams, the exclusive size test and the refusal of the save file itself.
#include <windows.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "ops/save_open.h"
#include "save_fixture.h"

namespace {

// A handle another program could hold on the file while the user works.
HANDLE Hold(const std::string& path, DWORD share)
{
    // A share of 0 refuses every later open for reading or writing while the handle lives;
    // FILE_SHARE_READ lets other readers in, but only those that themselves share reading. The
    // caller closes the handle.
    return CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

class TransferWin32Test : public SaveFileTest {};

// Each slot goes out to a file of its own and back into the same slot. The file is compared with
// the slot's bytes in between, so an error in the export can't be cancelled out by the same error
// in the import.
TEST_F(TransferWin32Test, ExportThenImportLeavesTheSaveAsItWas)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        std::string quest = Path("round" + std::to_string(slot) + ".que");
        QueueFile(&fake, quest);
        ASSERT_EQ(ExportQuest(&fake.ui, &table, slot), 1);
        EXPECT_TRUE(FileBytes(quest) == SlotImage(save, slot));
        // Queued a second time because the export used up the first entry; only the import also
        // needs a Yes.
        QueueFile(&fake, quest);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, slot), 1);
        ExpectSaveUnchanged();
    }
    EXPECT_EQ(fake.unscripted, 0);
    EXPECT_EQ(fake.boxes.size(), (size_t)kSlotCount);  // the six questions
}

TEST_F(TransferWin32Test, ImportWritesAnotherQuestAndClearKeepsTheLastByte)
{
    Bytes quest = PatternQuest(7, 4242, "\xE3\x82\xAF");
    std::string path = Path("other.que");
    ASSERT_TRUE(WriteFileBytes(path, quest));
    QueueFile(&fake, path);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 3), 1);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "クエスト番号：4242\nクエスト名：ク\n\nこのクエストを書き込みますか？");
    // The expected image gets the same change as the file, so the check below also shows that no
    // byte outside slot 3 moved.
    std::copy(quest.begin(), quest.end(), save.begin() + SlotStart(3));
    ExpectSaveUnchanged();

    // Re-read as the window does after every write: a clear acts only on the slot as the table shows it.
    ASSERT_EQ(RefreshSlotTable(&table, savePath.c_str()), 1);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ClearQuestSlot(&fake.ui, &table, 3), 1);
    // Stops one byte short of the slot's end: the last byte expected after the clear is the one
    // the import put there.
    for (size_t i = 0; i < (size_t)kSlotSize - 1; i++) save[SlotStart(3) + i] = 0;
    ExpectSaveUnchanged();
}

TEST_F(TransferWin32Test, QuestFileHeldByAnotherProgramIsRefused)
{
    std::string path = Path("held.que");
    ASSERT_TRUE(WriteFileBytes(path, PatternQuest(1, 9999, "q")));
    // Even a holder that lets others read blocks the import, since the import wants the file to
    // itself.
    for (DWORD share : {(DWORD)0, (DWORD)FILE_SHARE_READ}) {
        SCOPED_TRACE("share " + std::to_string(share));
        fake.boxes.clear();
        HANDLE held = Hold(path, share);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // No answer is queued, as the refusal has to come before the question.
        QueueFile(&fake, path);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
        CloseHandle(held);
        ExpectOnlyError("ErrorCode 0x00000C00\n\nクエストデータが開けません。", "File Open Error!");
    }
    ExpectSaveUnchanged();

    // Once let go, the same file goes in.
    fake.boxes.clear();
    QueueFile(&fake, path);
    QueueAnswer(&fake, true);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 1);
}

TEST_F(TransferWin32Test, SaveFileHeldByAnotherProgramIsNotOpened)
{
    std::string other = Path("other.bin");
    ASSERT_TRUE(WriteFileBytes(other, PatternSave()));
    // Copied before the attempt so that the refused open can be shown to leave the whole table as
    // it was, path and slots alike.
    SlotTable before = table;
    HANDLE held = Hold(other, 0);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, other.c_str()), 0);
    CloseHandle(held);
    ExpectOnlyError("ErrorCode 0x00000100\n\nセーブデータが開けません。", "File Open Error!");
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);
    fake.boxes.clear();
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, other.c_str()), 1);
    EXPECT_STREQ(table.savePath, other.c_str());
}

TEST_F(TransferWin32Test, WrongSizeAndFolderAreRefused)
{
    std::string path = Path("short.que");
    Bytes quest = PatternQuest(1, 9999, "q");
    // One byte under the slot size is enough for the size error, 0x00000D00; the folder further
    // down can't be opened at all and gets the open error, 0x00000C00.
    quest.pop_back();
    ASSERT_TRUE(WriteFileBytes(path, quest));
    QueueFile(&fake, path);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
    // The text as code page 932 bytes.
    ExpectOnlyError("ErrorCode 0x00000D00\n\n"
                    "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x54\x83\x43\x83\x59\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7"
                    "\x81\x42",
                    "File Open Error!");

    fake.boxes.clear();
    ASSERT_TRUE(CreateDirectoryA(Path("folder.que").c_str(), NULL));
    QueueFile(&fake, Path("folder.que"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
    ExpectOnlyError("ErrorCode 0x00000C00\n\nクエストデータが開けません。", "File Open Error!");
    ExpectSaveUnchanged();
}

TEST_F(TransferWin32Test, ExportOntoTheSaveFileIsRefused)
{
    ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), NULL));
    // "save.bin" is eight characters, so this swaps the file name for its upper-case form, which
    // Windows takes as the same file.
    std::string upper = savePath.substr(0, savePath.size() - 8) + "SAVE.BIN";
    // Different spellings of one file: through a subfolder and back, with a forward slash, in
    // other case and through a dot folder. Comparing the path texts alone would let some of them
    // through, and the export would then overwrite the save.
    const std::string spellings[] = {savePath, JoinPath(Path("sub"), "..\\save.bin"), dir + "/save.bin", upper,
                                     dir + "\\.\\save.bin"};
    for (const std::string& target : spellings) {
        SCOPED_TRACE(target);
        fake.boxes.clear();
        QueueFile(&fake, target);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, 4), 0);
        ExpectOnlyError("ErrorCode 0x00001200\n\nクエストデータが開けません。", "File Open Error!");
        ExpectSaveUnchanged();
    }
}

// Told before the question, whose Yes could only end in this box.
TEST_F(TransferWin32Test, ClearOfAMissingSaveGivesTheSlotsCode)
{
    // Only the path changes; the table keeps the slots read from the real save, so the clear finds
    // out about the missing file by itself and answers with its own 0x00000A00, not the 0x00000100
    // of opening a save.
    snprintf(table.savePath, sizeof table.savePath, "%s", Path("missing.bin").c_str());
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 6), 0);
    ExpectOnlyError("ErrorCode 0x00000A00\n\nセーブデータが開けません。", "File Open Error!");
}

}  // namespace
