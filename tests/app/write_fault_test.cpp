// The window's writes on the platform's file access with a fault point before each Win32 step: a failure at any
// step leaves the save file, its older backup and the chosen quest file as they were, with the button's own box
// and nothing left in the folder; a folder that takes no new file gets the slot written in place; a read that
// fails while the slots are read is the load's or the update's error, with the boxes as they were.
#include <string.h>

#include <algorithm>

#include "file_faults_win32.h"
#include "resource.h"
#include "window_fixture.h"

namespace {

const char kImportError[] = "ErrorCode 0x00001000\n\nセーブデータが開けません。";
const char kClearSlot3Error[] = "ErrorCode 0x00000700\n\nセーブデータが開けません。";
const char kExportQuestError[] = "ErrorCode 0x00001200\n\nクエストデータが開けません。";

class WriteFaultTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        DisarmWin32Faults();
        MainWindowTest::SetUp();
        quest = PatternQuest(2, 704, u8"障害");
        questPath = Path("in.que");
        ASSERT_TRUE(WriteFileBytes(questPath, quest));
        written = saveA;
        memcpy(&written[SlotStart(2)], quest.data(), quest.size());
        cleared = saveA;
        std::fill(cleared.begin() + SlotStart(3), cleared.begin() + SlotStart(3) + kSlotSize - 1, 0);
    }
    void TearDown() override
    {
        DisarmWin32Faults();
        MainWindowTest::TearDown();
    }

    // Presses 書き込み of slot 2 (with in.que) or 削除 of slot 3, answering Yes.
    INT_PTR Press(bool write)
    {
        if (write) QueueFile(&g_fake, questPath);
        QueueAnswer(&g_fake, true);
        return Command(write ? IDC_SLOT2_WRITE : IDC_SLOT3_DELETE);
    }

    Bytes quest, written, cleared;
    std::string questPath;
};

TEST_F(WriteFaultTest, FailureAtEachStepLeavesTheSaveAndItsBackup)
{
    // The look before the question makes a file beside the save to see that the folder takes one: the write's
    // own new file is the next one made.
    const struct {
        const char* what;
        Win32FaultKind kind;
        int skip;
        bool copy;
    } steps[] = {
        {"existence check", kWin32LookFails, 0, false},
        {"create", kWin32CreateFails, 1, false},
        {"write", kWin32WriteFails, 0, false},
        {"flush", kWin32FlushFails, 0, false},
        {"attribute copy", kWin32AttributesFail, 0, false},
        {"may it be replaced", kWin32ProbeFails, 0, false},
        {"link", kWin32LinkFails, 0, false},
        {"move", kWin32MoveFails, 0, false},
        {"backup move", kWin32BackupMoveFails, 0, false},
        // A volume without links: the former file is copied, and each step of the copy fails in turn.
        {"copy: create", kWin32CreateFails, 2, true},
        {"copy: write", kWin32WriteFails, 1, true},
        {"copy: flush", kWin32FlushFails, 1, true},
    };
    const Bytes olderBackup(kSaveFileSize, 0x42);
    ASSERT_TRUE(WriteFileBytes(pathA + ".bak", olderBackup));
    CreateMainWindow({pathA});
    std::vector<std::string> names = ListFolder(dir);
    for (const auto& step : steps) {
        for (bool write : {true, false}) {
            std::string where = std::string(step.what) + (write ? ", 書き込み" : ", 削除");
            DisarmWin32Faults();
            bool copy = step.copy;
            if (copy) ArmWin32Fault(kWin32NoLinks);
            ArmWin32Fault(step.kind, step.skip);
            EXPECT_EQ(Press(write), write ? TRUE : FALSE) << where;
            EXPECT_EQ(Win32FaultsUsed(), copy ? 2 : 1) << where << ": the fault was never reached";
            std::vector<FakeBox> errors = ErrorBoxes(&g_fake);
            ASSERT_EQ(errors.size(), 1u) << where;
            EXPECT_EQ(errors[0].text, write ? kImportError : kClearSlot3Error) << where;
            g_fake.boxes.clear();
            EXPECT_TRUE(FileBytes(pathA) == saveA) << where;
            EXPECT_TRUE(FileBytes(pathA + ".bak") == olderBackup) << where;
            EXPECT_EQ(ListFolder(dir), names) << where << ": something was left in the folder";
            ExpectShows(kQuestsA, where.c_str());
        }
    }

    // Let go, the same presses write, each keeping the save as it was.
    DisarmWin32Faults();
    EXPECT_EQ(Press(true), TRUE);
    EXPECT_TRUE(FileBytes(pathA) == written);
    EXPECT_TRUE(FileBytes(pathA + ".bak") == saveA);
    EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "704");
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());
    EXPECT_EQ(ListFolder(dir), names);
}

// On a volume without links (FAT32, exFAT: a memory stick) the backup is a flushed copy of the save as it was.
TEST_F(WriteFaultTest, VolumeWithoutLinksKeepsACopyAsTheBackup)
{
    ASSERT_TRUE(WriteFileBytes(pathA + ".bak", Bytes(kSaveFileSize, 0x42)));
    CreateMainWindow({pathA});
    std::vector<std::string> names = ListFolder(dir);
    ArmWin32Fault(kWin32NoLinks);
    EXPECT_EQ(Press(true), TRUE);
    EXPECT_EQ(Win32FaultsUsed(), 1);
    EXPECT_TRUE(FileBytes(pathA) == written);
    EXPECT_TRUE(FileBytes(pathA + ".bak") == saveA);
    EXPECT_EQ(ListFolder(dir), names);
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());

    ArmWin32Fault(kWin32NoLinks);
    EXPECT_EQ(Press(false), TRUE);
    Bytes both = written;
    std::fill(both.begin() + SlotStart(3), both.begin() + SlotStart(3) + kSlotSize - 1, 0);
    EXPECT_TRUE(FileBytes(pathA) == both);
    EXPECT_TRUE(FileBytes(pathA + ".bak") == written);
    EXPECT_EQ(ListFolder(dir), names);
}

// A folder that refuses the new file (to the look before the question and to the write) gets the slot written in
// place, as before, and no backup; the question says so in a line after its own text, and only then.
TEST_F(WriteFaultTest, FolderThatRefusesTheNewFile)
{
    const std::string noBackup =
        "\n\nフォルダに新しいファイルを作れないため、バックアップ（.bak）を残さずにセーブデータへ直接書き込みます。";
    CreateMainWindow({pathA});
    std::vector<std::string> names = ListFolder(dir);
    ArmWin32Fault(kWin32FolderRefuses);
    ArmWin32Fault(kWin32FolderRefuses);
    EXPECT_EQ(Press(true), TRUE);
    EXPECT_EQ(Win32FaultsUsed(), 2);
    EXPECT_TRUE(FileBytes(pathA) == written);
    EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "704");
    std::vector<FakeBox> asked = Questions(&g_fake);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "クエスト番号：704\nクエスト名：障害\n\nこのクエストを書き込みますか？" + noBackup);
    g_fake.boxes.clear();

    ArmWin32Fault(kWin32FolderRefuses);
    ArmWin32Fault(kWin32FolderRefuses);
    EXPECT_EQ(Press(false), TRUE);
    EXPECT_EQ(Win32FaultsUsed(), 4);
    asked = Questions(&g_fake);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, std::string("ｱｲｳを削除しますか？") + noBackup);
    Bytes both = written;
    std::fill(both.begin() + SlotStart(3), both.begin() + SlotStart(3) + kSlotSize - 1, 0);
    EXPECT_TRUE(FileBytes(pathA) == both);
    EXPECT_EQ(Text(IDC_SLOT3_NUMBER), "0");
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());
    EXPECT_EQ(ListFolder(dir), names) << "no backup, nothing left beside the save";
}

// 保存 onto an existing quest file or a new name: a failure at any step leaves that name as it was.
TEST_F(WriteFaultTest, ExportFailureAtEachStep)
{
    const struct {
        const char* what;
        Win32FaultKind kind;
        bool existing;
    } steps[] = {
        {"existence check", kWin32LookFails, true}, {"create", kWin32CreateFails, true},
        {"write", kWin32WriteFails, true},          {"flush", kWin32FlushFails, true},
        {"attribute copy", kWin32AttributesFail, true}, {"move", kWin32MoveFails, true},
        {"folder refuses", kWin32FolderRefuses, true},  {"existence check", kWin32LookFails, false},
        {"create", kWin32CreateFails, false},       {"move", kWin32MoveFails, false},
    };
    const Bytes longer(kQuestFileSize + 100, 0x5A);
    std::string target = Path("out.que");
    CreateMainWindow({pathA});
    for (const auto& step : steps) {
        std::string where = std::string(step.what) + (step.existing ? ", over a file" : ", new file");
        DeleteFileA(target.c_str());
        if (step.existing) {
            ASSERT_TRUE(WriteFileBytes(target, longer));
        }
        std::vector<std::string> names = ListFolder(dir);
        DisarmWin32Faults();
        ArmWin32Fault(step.kind);
        QueueFile(&g_fake, target);
        EXPECT_EQ(Command(IDC_SLOT1_SAVE), TRUE) << where;
        EXPECT_EQ(Win32FaultsUsed(), 1) << where;
        ExpectOnlyError(kExportQuestError, "File Open Error!", where.c_str());
        EXPECT_EQ(ListFolder(dir), names) << where;
        if (step.existing) {
            EXPECT_TRUE(FileBytes(target) == longer) << where;
        }
    }
    DisarmWin32Faults();
    QueueFile(&g_fake, target);
    EXPECT_EQ(Command(IDC_SLOT1_SAVE), TRUE);
    EXPECT_TRUE(FileBytes(target) == SlotImage(saveA, 1));
    ExpectNoBoxes("保存 after the faults");
}

// A read that fails is no empty slot: the open reports 0x400 and keeps the current file, the update 0xB00.
TEST_F(WriteFaultTest, ReadErrorWhileTheSlotsAreRead)
{
    CreateMainWindow({pathA});
    ArmWin32Fault(kWin32ReadFails);
    EXPECT_EQ(Drop({pathB}), FALSE);
    EXPECT_EQ(Win32FaultsUsed(), 1);
    ExpectOnlyError(kTextSaveCannotOpen400, "File Open Error!", "open with a read error");
    ExpectShows(kQuestsA, "after 0x400");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");

    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 4, 999, u8"変更");
    ArmWin32Fault(kWin32ReadFails);
    EXPECT_EQ(Command(IDM_UPDATE), FALSE);
    EXPECT_EQ(Win32FaultsUsed(), 2);
    ExpectOnlyError(kTextUpdateB00, "File Open Error!", "update with a read error");
    ExpectShows(kQuestsA, "after 0xB00");

    EXPECT_EQ(Command(IDM_UPDATE), TRUE);
    EXPECT_EQ(Text(IDC_SLOT4_NUMBER), "999");
}

}  // namespace
