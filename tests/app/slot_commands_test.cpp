// The eighteen slot buttons, their guards and the re-read after a write or a clear, and the Update command.
#include <string.h>

#include <algorithm>

#include "app_state.h"
#include "resource.h"
#include "window_fixture.h"

struct SlotButtons {
    WORD write, save, clear;
    int numberBox, nameBox;
};

static const SlotButtons kButtons[kSlotCount] = {
    {IDC_SLOT1_WRITE, IDC_SLOT1_SAVE, IDC_SLOT1_DELETE, IDC_SLOT1_NUMBER, IDC_SLOT1_NAME},
    {IDC_SLOT2_WRITE, IDC_SLOT2_SAVE, IDC_SLOT2_DELETE, IDC_SLOT2_NUMBER, IDC_SLOT2_NAME},
    {IDC_SLOT3_WRITE, IDC_SLOT3_SAVE, IDC_SLOT3_DELETE, IDC_SLOT3_NUMBER, IDC_SLOT3_NAME},
    {IDC_SLOT4_WRITE, IDC_SLOT4_SAVE, IDC_SLOT4_DELETE, IDC_SLOT4_NUMBER, IDC_SLOT4_NAME},
    {IDC_SLOT5_WRITE, IDC_SLOT5_SAVE, IDC_SLOT5_DELETE, IDC_SLOT5_NUMBER, IDC_SLOT5_NAME},
    {IDC_SLOT6_WRITE, IDC_SLOT6_SAVE, IDC_SLOT6_DELETE, IDC_SLOT6_NUMBER, IDC_SLOT6_NAME},
};

static std::string DeleteQuestion(const char* name) { return std::string(name) + "を削除しますか？"; }

class SlotCommandTest : public MainWindowTest {
protected:
};

// Each slot's three buttons act on that slot and no other.
TEST_F(SlotCommandTest, EachButtonActsOnItsOwnSlot)
{
    CreateMainWindow({pathA});
    for (int slot = 1; slot <= kSlotCount; slot++) {
        const SlotButtons& b = kButtons[slot - 1];
        std::string where = "slot " + std::to_string(slot);

        // 保存: the quest file is the slot's image; the save file is not re-read.
        std::string exported = Path("slot" + std::to_string(slot) + ".que");
        Bytes before = FileBytes(pathA);
        QueueFile(&g_fake, exported);
        EXPECT_EQ(Command(b.save), TRUE) << where;
        ASSERT_EQ(g_fake.dialogs.size(), 1u) << where;
        EXPECT_EQ(g_fake.dialogs[0].kind, kSaveFileDialog) << where;
        EXPECT_TRUE(FileBytes(exported) == SlotImage(before, slot)) << where;
        ExpectNoBoxes(where.c_str());
        g_fake.dialogs.clear();

        // 書き込み: the quest lands in this slot and the boxes show it.
        uint16_t number = (uint16_t)(700 + slot);
        Bytes quest = PatternQuest(slot, number, u8"書き込んだ依頼");
        std::string questPath = Path("in" + std::to_string(slot) + ".que");
        ASSERT_TRUE(WriteFileBytes(questPath, quest));
        QueueFile(&g_fake, questPath);
        QueueAnswer(&g_fake, true);
        EXPECT_EQ(Command(b.write), TRUE) << where;
        Bytes expected = before;
        memcpy(&expected[SlotStart(slot)], quest.data(), quest.size());
        EXPECT_TRUE(FileBytes(pathA) == expected) << where << ": the write went elsewhere";
        EXPECT_EQ(Text(b.numberBox), std::to_string(number)) << where;
        EXPECT_EQ(Text(b.nameBox), "書き込んだ依頼") << where;
        ASSERT_EQ(Questions(&g_fake).size(), 1u) << where;
        EXPECT_TRUE(ErrorBoxes(&g_fake).empty()) << where;
        g_fake.boxes.clear();
        g_fake.dialogs.clear();

        // 削除: the slot empties and shows 0 and no name.
        QueueAnswer(&g_fake, true);
        EXPECT_EQ(Command(b.clear), TRUE) << where;
        ASSERT_EQ(g_fake.boxes.size(), 1u) << where;
        EXPECT_EQ(g_fake.boxes[0].text, DeleteQuestion("書き込んだ依頼")) << where;
        g_fake.boxes.clear();
        Bytes cleared = FileBytes(pathA);
        for (size_t i = 0; i + 1 < (size_t)kSlotSize; i++)
            if (cleared[SlotStart(slot) + i] != 0) {
                ADD_FAILURE() << where << ": byte " << i << " of the slot not cleared";
                break;
            }
        EXPECT_EQ(Text(b.numberBox), "0") << where;
        EXPECT_EQ(Text(b.nameBox), "") << where;

        // Now empty, its 保存 and 削除 do nothing at all.
        EXPECT_EQ(Command(b.save), TRUE) << where;
        EXPECT_EQ(Command(b.clear), TRUE) << where;
        ExpectNoBoxes(where.c_str());
        EXPECT_TRUE(g_fake.dialogs.empty()) << where;
        EXPECT_EQ(g_fake.unscripted, 0) << where;
    }
}

// After a Yes the save file is replaced whole and the save as it was lies beside it as a.bin.bak; the boxes show
// the new file, and nothing else is left in the folder.
TEST_F(SlotCommandTest, WriteAndDeleteKeepTheSaveAsItWas)
{
    CreateMainWindow({pathA});
    Bytes quest = PatternQuest(2, 702, u8"控え");
    std::string questPath = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    std::vector<std::string> names = ListFolder(dir);

    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT2_WRITE), TRUE);
    Bytes written = saveA;
    memcpy(&written[SlotStart(2)], quest.data(), quest.size());
    EXPECT_TRUE(FileBytes(pathA) == written);
    EXPECT_TRUE(FileBytes(pathA + ".bak") == saveA);
    EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "702");

    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT5_DELETE), TRUE);
    Bytes cleared = written;
    std::fill(cleared.begin() + SlotStart(5), cleared.begin() + SlotStart(5) + kSlotSize - 1, 0);
    EXPECT_TRUE(FileBytes(pathA) == cleared);
    EXPECT_TRUE(FileBytes(pathA + ".bak") == written) << "the older backup is replaced";
    EXPECT_EQ(Text(IDC_SLOT5_NUMBER), "0");
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());

    names.push_back("a.bin.bak");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ListFolder(dir), names);
}

// Makes a folder current while it lives, as a file dialog that browsed there leaves it, and puts back the one before.
struct CurrentFolder {
    explicit CurrentFolder(const std::string& folder)
    {
        GetCurrentDirectoryW(MAX_PATH, before);
        made = SetCurrentDirectoryW(Cp932ToWide(folder).c_str()) != 0;
    }
    ~CurrentFolder() { SetCurrentDirectoryW(before); }
    wchar_t before[MAX_PATH] = L"";
    bool made = false;
};

// A save file named on the command line by a path relative to the folder the program started in: once a file
// dialog has made another folder current, 削除 and 書き込み still write the file the window shows, never a file
// of the same name (and the same slots) in that other folder.
TEST_F(SlotCommandTest, ARelativeCommandLineSaveIsStillTheFileWrittenOnceAnotherFolderIsCurrent)
{
    std::string other = Path("other");
    ASSERT_TRUE(CreateDirectoryW(Cp932ToWide(other).c_str(), NULL));
    std::string otherSave = JoinPath(other, "a.bin");
    ASSERT_TRUE(WriteFileBytes(otherSave, saveA));
    Bytes quest = PatternQuest(2, 702, u8"控え");
    std::string questPath = JoinPath(other, "in.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    {
        CurrentFolder started(dir);
        ASSERT_TRUE(started.made);
        CreateMainWindow({"a.bin"});
    }
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    CurrentFolder browsed(other);
    ASSERT_TRUE(browsed.made);

    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT5_DELETE), TRUE);
    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT2_WRITE), TRUE);

    Bytes written = saveA;
    std::fill(written.begin() + SlotStart(5), written.begin() + SlotStart(5) + kSlotSize - 1, 0);
    memcpy(&written[SlotStart(2)], quest.data(), quest.size());
    EXPECT_TRUE(FileBytes(pathA) == written);
    EXPECT_TRUE(FileBytes(otherSave) == saveA) << "the other folder's a.bin was written";
    EXPECT_EQ(ListFolder(other), (std::vector<std::string>{"a.bin", "in.que"}));
    EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "702");
    EXPECT_EQ(Text(IDC_SLOT5_NUMBER), "0");
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());
}

// A save file that another program holds, or that is marked read-only: the write and the delete either land
// whole, with the backup beside them, or give their own box and leave the file and the boxes as they were.
TEST_F(SlotCommandTest, WriteAndDeleteOfASaveHeldOrReadOnly)
{
    const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const struct {
        const char* what;
        bool readOnly;
        DWORD share;
        bool written;
        bool rereadFails;  // the re-read after the write cannot open the file either
    } cases[] = {
        {"held without sharing", false, 0, false, true},
        {"held, shared for reading", false, FILE_SHARE_READ, false, false},
        {"held, shared for reading and writing", false, FILE_SHARE_READ | FILE_SHARE_WRITE, false, false},
        // Held open at all, even sharing its deletion, the save cannot be replaced in one step until it is let
        // go: the write waits a moment for that, then refuses with nothing changed or left.
        {"held, shared for anything", false, kShareAll, false, false},
        {"read-only", true, kShareAll, false, false},
    };
    Bytes quest = PatternQuest(2, 703, u8"保持");
    std::string questPath = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    Bytes written = saveA;
    memcpy(&written[SlotStart(2)], quest.data(), quest.size());
    Bytes cleared = saveA;
    std::fill(cleared.begin() + SlotStart(3), cleared.begin() + SlotStart(3) + kSlotSize - 1, 0);

    for (const auto& c : cases) {
        for (bool write : {true, false}) {
            std::string where = std::string(c.what) + (write ? ", 書き込み" : ", 削除");
            SetFileAttributesA(pathA.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((pathA + ".bak").c_str());
            ASSERT_TRUE(WriteFileBytes(pathA, saveA));
            CreateMainWindow({pathA});
            std::vector<std::string> names = ListFolder(dir);
            HANDLE held = INVALID_HANDLE_VALUE;
            if (c.readOnly) {
                ASSERT_TRUE(SetFileAttributesA(pathA.c_str(), FILE_ATTRIBUTE_READONLY));
            } else {
                held = CreateFileA(pathA.c_str(), GENERIC_READ, c.share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                   NULL);
                ASSERT_NE(held, INVALID_HANDLE_VALUE) << where;
            }
            if (write) QueueFile(&g_fake, questPath);
            QueueAnswer(&g_fake, true);
            INT_PTR result = Command(write ? IDC_SLOT2_WRITE : IDC_SLOT3_DELETE);
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
            if (c.readOnly) {
                EXPECT_NE(GetFileAttributesA(pathA.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
                    << where << ": the save file is still read-only";
                SetFileAttributesA(pathA.c_str(), FILE_ATTRIBUTE_NORMAL);
            }

            std::vector<FakeBox> errors = ErrorBoxes(&g_fake);
            if (c.written) {
                EXPECT_EQ(result, TRUE) << where;
                EXPECT_TRUE(errors.empty()) << where << ": " << (errors.empty() ? "" : errors[0].text);
                EXPECT_TRUE(FileBytes(pathA) == (write ? written : cleared)) << where;
                EXPECT_TRUE(FileBytes(pathA + ".bak") == saveA) << where;
                names.push_back("a.bin.bak");
                std::sort(names.begin(), names.end());
                EXPECT_EQ(Text(write ? IDC_SLOT2_NUMBER : IDC_SLOT3_NUMBER), write ? "703" : "0") << where;
            } else {
                EXPECT_EQ(result, write ? TRUE : FALSE) << where;
                std::vector<std::string> texts;
                for (const FakeBox& box : errors) texts.push_back(box.text);
                std::vector<std::string> expected = {write ? "ErrorCode 0x00001000\n\nセーブデータが開けません。"
                                                           : "ErrorCode 0x00000700\n\nセーブデータが開けません。"};
                if (write && c.rereadFails) expected.push_back(kTextUpdateB00);
                EXPECT_EQ(texts, expected) << where;
                EXPECT_TRUE(FileBytes(pathA) == saveA) << where;
                ExpectShows(kQuestsA, where.c_str());
            }
            EXPECT_EQ(ListFolder(dir), names) << where << ": nothing else is left in the folder";
            g_fake.boxes.clear();
            g_fake.dialogs.clear();
            EXPECT_EQ(g_fake.unscripted, 0) << where;
        }
    }
}

TEST_F(SlotCommandTest, WriteIntoAnEmptySlotWorks)
{
    Bytes save = saveA;
    PutSlotQuest(&save, 4, 0, "");
    ASSERT_TRUE(WriteFileBytes(pathA, save));
    CreateMainWindow({pathA});
    EXPECT_EQ(Text(IDC_SLOT4_NUMBER), "0");
    EXPECT_EQ(Command(IDC_SLOT4_SAVE), TRUE);
    EXPECT_EQ(Command(IDC_SLOT4_DELETE), TRUE);
    ExpectNoBoxes("保存 and 削除 of an empty slot");
    EXPECT_TRUE(g_fake.dialogs.empty());

    Bytes quest = PatternQuest(3, 444, u8"空きへ");
    std::string questPath = Path("q.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT4_WRITE), TRUE);
    EXPECT_EQ(Text(IDC_SLOT4_NUMBER), "444");
    EXPECT_EQ(Text(IDC_SLOT4_NAME), "空きへ");
}

// Quest number 0 marks an empty slot: written, the quest could be neither saved nor deleted. 書き込み refuses it
// before any question, into any slot: as the duplicate of the first other empty slot, or, in a save with none,
// in its own words; the save file and the boxes stay as they were.
TEST_F(SlotCommandTest, WriteOfQuestNumberZeroIsRefused)
{
    const struct {
        const char* what;
        int emptySlot; // 0: every slot holds a quest
        WORD button;
        const char* text;
    } cases[] = {
        {"no slot empty", 0, IDC_SLOT2_WRITE,
         "ErrorCode 0x02000000\n\nクエスト番号0は空きスロットを表すため、このクエストは書き込めません。"},
        {"slot 5 empty", 5, IDC_SLOT2_WRITE, "ErrorCode 0x02000000\n\nNo.5とクエスト番号が重複しています。"},
        {"into the one empty slot", 5, IDC_SLOT5_WRITE,
         "ErrorCode 0x02000000\n\nクエスト番号0は空きスロットを表すため、このクエストは書き込めません。"},
    };
    std::string questPath = Path("zero.que");
    ASSERT_TRUE(WriteFileBytes(questPath, PatternQuest(4, 0, u8"番号なし")));
    for (const auto& c : cases) {
        Bytes save = saveA;
        if (c.emptySlot) PutSlotQuest(&save, c.emptySlot, 0, "");
        ASSERT_TRUE(WriteFileBytes(pathA, save));
        DeleteFileA((pathA + ".bak").c_str());
        CreateMainWindow({pathA});
        std::vector<std::string> names = ListFolder(dir);
        QueueFile(&g_fake, questPath);
        QueueAnswer(&g_fake, true);
        EXPECT_EQ(Command(c.button), TRUE) << c.what;
        EXPECT_TRUE(Questions(&g_fake).empty()) << c.what;
        std::vector<FakeBox> errors = ErrorBoxes(&g_fake);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].text, c.text) << c.what;
        EXPECT_EQ(errors[0].caption, "Error!") << c.what;
        EXPECT_TRUE(FileBytes(pathA) == save) << c.what;
        EXPECT_EQ(ListFolder(dir), names) << c.what;
        EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "102") << c.what;
        g_fake.boxes.clear();
        g_fake.yesAnswers.clear();
    }
}

// A write re-reads the save file whatever the import gave: cancelled, refused or answered No.
TEST_F(SlotCommandTest, WriteRereadsWhateverTheImportGave)
{
    CreateMainWindow({pathA});
    Bytes save = saveA;
    SaveQuests shown = kQuestsA;
    Bytes duplicate = PatternQuest(9, kQuestsA.numbers[4], "dup");
    std::string duplicatePath = Path("dup.que");
    ASSERT_TRUE(WriteFileBytes(duplicatePath, duplicate));

    struct Case {
        const char* what;
        bool chooses;
        const char* errorText;  // the import's own box, if any
    };
    const Case cases[] = {
        {"cancelled dialog", false, NULL},
        {"duplicate number", true, "ErrorCode 0x02000000\n\nNo.5とクエスト番号が重複しています。"},
        {"answered No", true, NULL},
    };
    uint16_t changed = 600;
    for (const Case& c : cases) {
        // Another program changes slot 6 meanwhile; the write's re-read shows it.
        ++changed;
        ChangeSlotOnDisk(pathA, &save, 6, changed, u8"外で変更");
        shown.numbers[5] = changed;
        shown.shownNames[5] = "外で変更";
        if (c.chooses) {
            // A quest whose number is slot 5's: refused as a duplicate unless written into slot 5 itself.
            QueueFile(&g_fake, duplicatePath);
            if (!c.errorText) QueueAnswer(&g_fake, false);
        } else {
            QueueCancel(&g_fake);
        }
        EXPECT_EQ(Command(c.errorText ? IDC_SLOT1_WRITE : IDC_SLOT5_WRITE), TRUE) << c.what;
        if (c.errorText) ExpectOnlyError(c.errorText, "Error!", c.what);
        g_fake.boxes.clear();
        ExpectShows(shown, c.what);
        EXPECT_TRUE(FileBytes(pathA) == save) << c.what << ": the save file was written";
    }

    // With the save file gone, the re-read after a cancelled write reports 0x0B00 and the boxes stay.
    ASSERT_TRUE(DeleteFileA(pathA.c_str()));
    QueueCancel(&g_fake);
    EXPECT_EQ(Command(IDC_SLOT2_WRITE), TRUE);
    ExpectOnlyError(kTextUpdateB00, "File Open Error!", "cancelled write, save file gone");
    ExpectShows(shown, "after 0x0B00");
}

// Another program changed the file between the load and the button: the write and the delete act only on the slot
// as the boxes show it, so they refuse with their own box and write nothing; after 更新 the same press goes ahead.
TEST_F(SlotCommandTest, WriteAndDeleteOfASlotChangedOnDiskAreRefused)
{
    const char kChanged[] =
        "ErrorCode 0x03000000\n\n読み込んだ後にセーブデータが変更されたので、更新で今の内容を表示してください。";
    // The question, then the new box and nothing more.
    auto ExpectChangedBox = [&](const char* where) {
        ASSERT_EQ(g_fake.boxes.size(), 2u) << where;
        EXPECT_EQ(g_fake.boxes[0].kind, kFakeQuestionBox) << where;
        EXPECT_EQ(g_fake.boxes[1].kind, kFakeErrorBox) << where;
        EXPECT_EQ(g_fake.boxes[1].text, kChanged) << where;
        EXPECT_EQ(g_fake.boxes[1].caption, "Error!") << where;
        g_fake.boxes.clear();
    };
    CreateMainWindow({pathA});
    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 3, 777, u8"外で変更");

    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT3_DELETE), FALSE);
    ExpectChangedBox("delete of a slot changed on disk");
    ExpectShows(kQuestsA, "after the refused delete, which does not re-read");
    EXPECT_TRUE(FileBytes(pathA) == save) << "the other program's quest was erased";
    EXPECT_FALSE(FileExists(pathA + ".bak"));

    // Another program put the imported quest's number into slot 6 meanwhile; the write re-reads, as always.
    Bytes quest = PatternQuest(2, 888, u8"新規");
    std::string questPath = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    ChangeSlotOnDisk(pathA, &save, 6, 888, u8"同じ番号");
    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT2_WRITE), TRUE);
    ExpectChangedBox("write of a number that another slot got on disk");
    EXPECT_TRUE(FileBytes(pathA) == save) << "two slots now hold one number";
    EXPECT_EQ(Text(IDC_SLOT3_NUMBER), "777");
    EXPECT_EQ(Text(IDC_SLOT6_NUMBER), "888");

    // Shown as it is now, the same delete goes ahead.
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT3_DELETE), TRUE);
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty());
    EXPECT_EQ(Text(IDC_SLOT3_NUMBER), "0");
    EXPECT_TRUE(FileBytes(pathA + ".bak") == save);
}

TEST_F(SlotCommandTest, SaveDoesNotReread)
{
    CreateMainWindow({pathA});
    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 1, 999, u8"変更");
    QueueFile(&g_fake, Path("out.que"));
    EXPECT_EQ(Command(IDC_SLOT1_SAVE), TRUE);
    ExpectShows(kQuestsA, "after 保存");
    EXPECT_TRUE(FileExists(Path("out.que")));

    QueueCancel(&g_fake);
    EXPECT_EQ(Command(IDC_SLOT1_SAVE), TRUE);
    ExpectNoBoxes("保存");
}

TEST_F(SlotCommandTest, DeleteAnsweredNoOrFailingGivesFalseAndDoesNotReread)
{
    CreateMainWindow({pathA});
    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 2, 888, u8"変更");

    QueueAnswer(&g_fake, false);
    EXPECT_EQ(Command(IDC_SLOT3_DELETE), FALSE);
    ASSERT_EQ(g_fake.boxes.size(), 1u);
    EXPECT_EQ(g_fake.boxes[0].text, DeleteQuestion("ｱｲｳ"));
    EXPECT_EQ(g_fake.boxes[0].caption, "削除");
    g_fake.boxes.clear();
    ExpectShows(kQuestsA, "after No");
    Bytes now;
    ASSERT_TRUE(ReadFileBytes(pathA, &now));
    EXPECT_TRUE(now == save) << "answered No but the save file changed";

    // Slot k's own code, 0x500 + (k - 1) x 0x100, and no re-read after it: told before the question, whose Yes
    // could only end in it.
    ASSERT_TRUE(DeleteFileA(pathA.c_str()));
    const struct {
        WORD id;
        const char* text;
    } failures[] = {
        {IDC_SLOT1_DELETE, "ErrorCode 0x00000500\n\nセーブデータが開けません。"},
        {IDC_SLOT4_DELETE, "ErrorCode 0x00000800\n\nセーブデータが開けません。"},
        {IDC_SLOT6_DELETE, "ErrorCode 0x00000A00\n\nセーブデータが開けません。"},
    };
    for (const auto& failure : failures) {
        EXPECT_EQ(Command(failure.id), FALSE) << failure.text;
        ExpectOnlyError(failure.text, "File Open Error!", failure.text);
        g_fake.boxes.clear();
        ExpectShows(kQuestsA, failure.text);
    }
}

TEST_F(SlotCommandTest, UpdateShowsOutsideChangesAndKeepsTheCaption)
{
    CreateMainWindow({pathA});
    EXPECT_FALSE(UpdateItemGrayed());
    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 5, 65535, u8"最大");
    EXPECT_EQ(Command(IDM_UPDATE), TRUE);
    SaveQuests shown = kQuestsA;
    shown.numbers[4] = 65535;
    shown.shownNames[4] = "最大";
    ExpectShows(shown, "Update");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    ExpectNoBoxes("Update");

    ASSERT_TRUE(DeleteFileA(pathA.c_str()));
    EXPECT_EQ(Command(IDM_UPDATE), FALSE);
    ExpectOnlyError(kTextUpdateB00, "File Open Error!", "Update with the save file gone");
    ExpectShows(shown, "after 0x0B00");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    EXPECT_FALSE(UpdateItemGrayed());
}

// The menu item is the only gate: the command itself, sent before any file, tries the empty path.
TEST_F(SlotCommandTest, UpdateBeforeAnyFileReportsB00)
{
    CreateMainWindow();
    EXPECT_TRUE(UpdateItemGrayed());
    EXPECT_EQ(Command(IDM_UPDATE), FALSE);
    ExpectOnlyError(kTextUpdateB00, "File Open Error!", "Update before a file");
    ExpectEmpty("Update before a file");
}
