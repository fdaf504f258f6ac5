// Importing a quest file into a slot: the size test, the duplicate test, the question, and the write.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace {

// Takes ImportQuest through its stages: the open dialog, the size of the quest file, its number
// against the table, the question, and last the save file read again and written. A test queues
// the file and, where the question may come, an answer; the recorded boxes then show how far the
// import got, since a lone error box means it stopped before the question and a question followed
// by an error means the save refused it. The fixture's save is the expected content: after a
// successful import a test sets it to SaveWith's result, so ExpectSaveUnchanged then checks the
// new bytes.
const char kQuestOpenTestError[] = "ErrorCode 0x00000C00\n\nクエストデータが開けません。";
const char kWrongSizeError[] = "ErrorCode 0x00000D00\n\nファイルサイズが違います。";
const char kSaveCannotOpenError[] = "ErrorCode 0x00001000\n\nセーブデータが開けません。";

// display is the name as the box shows it, so for anything beyond ASCII it must already be in code
// page 932.
std::string WriteQuestion(int number, const std::string& display)
{
    return "クエスト番号：" + std::to_string(number) + "\nクエスト名：" + display + "\n\nこのクエストを書き込みますか？";
}

// slot is the one that already holds the number, not the one being imported into.
std::string DuplicateError(int slot)
{
    return "ErrorCode 0x02000000\n\nNo." + std::to_string(slot) + "とクエスト番号が重複しています。";
}

class ImportTest : public SaveFileTest {
protected:
    // Writes a quest file and queues it as the dialog's choice.
    std::string OfferQuest(const Bytes& quest, const std::string& name = "offered.que")
    {
        std::string path = Path(name);
        // EXPECT rather than ASSERT, because googletest's fatal assertions return without a value
        // and so do not compile in a function that returns one.
        EXPECT_TRUE(WriteFileBytes(path, quest));
        QueueFile(&fake, path);
        return path;
    }

    // The save file with slot k replaced by the quest.
    Bytes SaveWith(int slot, const Bytes& quest)
    {
        // Works on a copy, so save stays as it was until the caller assigns the result. The quest
        // must be no longer than a slot, or the copy would run into the next one.
        Bytes expected = save;
        std::copy(quest.begin(), quest.end(), expected.begin() + SlotStart(slot));
        return expected;
    }

    // Gives all six slots new numbers and the names n1 to n6; numbers[0] belongs to slot 1. The
    // array reference accepts only arrays of exactly kSlotCount elements.
    void SetTableNumbers(const int (&numbers)[kSlotCount])
    {
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, (uint16_t)numbers[slot - 1], "n" + std::to_string(slot));
        // The file is written before the table is loaded from it, so save, file and table agree
        // afterwards.
        WriteSave();
        LoadTable();
    }
};

TEST_F(ImportTest, WritesTheQuestIntoEverySlot)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        fake.boxes.clear();
        Bytes quest = PatternQuest((unsigned)slot, (uint16_t)(9000 + slot), "q");
        std::string path = OfferQuest(quest);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, slot), 1);
        save = SaveWith(slot, quest);
        ExpectSaveUnchanged();
        EXPECT_TRUE(FileBytes(path) == quest) << "the quest file changed";
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].kind, kFakeQuestionBox);
        EXPECT_EQ(fake.boxes[0].text, WriteQuestion(9000 + slot, "q"));
        EXPECT_EQ(fake.boxes[0].caption, "確認");
        EXPECT_EQ(fake.boxes[0].owner, &owner);
    }
    EXPECT_EQ(fake.unscripted, 0);
}

// The save as it was is kept beside it; an older backup is replaced, and without a backup it is left alone.
TEST_F(ImportTest, KeepsTheSaveAsItWasBesideIt)
{
    Bytes first = PatternQuest(1, 9001, "a"), second = PatternQuest(2, 9002, "b"), third = PatternQuest(3, 9003, "c");
    Bytes original = save;
    OfferQuest(first);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 2), 1);
    EXPECT_TRUE(FileBytes(savePath + ".bak") == original);
    save = SaveWith(2, first);
    ExpectSaveUnchanged();

    Bytes afterFirst = save;
    OfferQuest(second);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 3, kKeepSaveBackup), 1);
    EXPECT_TRUE(FileBytes(savePath + ".bak") == afterFirst);
    save = SaveWith(3, second);
    ExpectSaveUnchanged();

    OfferQuest(third);
    QueueAnswer(&fake, true);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 4, kNoSaveBackup), 1);
    EXPECT_TRUE(FileBytes(savePath + ".bak") == afterFirst);
    save = SaveWith(4, third);
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"offered.que", "save.bin", "save.bin.bak"}));
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
}

// The save file is read whole again before the write: one that is no longer a save file's size is not written.
TEST_F(ImportTest, SaveThatChangedSizeIsNotWritten)
{
    for (size_t size : {(size_t)kSaveFileSize - 1, (size_t)kSaveFileSize + 1, (size_t)0}) {
        SCOPED_TRACE(size);
        fake.boxes.clear();
        Bytes changed = save;
        changed.resize(size, 0x77);
        ASSERT_TRUE(WriteFileBytes(savePath, changed));
        OfferQuest(PatternQuest(1, 9999, "q"));
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
        ASSERT_EQ(ErrorBoxes(&fake).size(), 1u);
        EXPECT_EQ(ErrorBoxes(&fake)[0].text, kSaveCannotOpenError);
        EXPECT_TRUE(FileBytes(savePath) == changed);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"offered.que", "save.bin"}));
    }
}

TEST_F(ImportTest, QuestionIsCodePage932)
{
    OfferQuest(PatternQuest(1, 1234, "abc"));
    QueueAnswer(&fake, false);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
    ASSERT_EQ(fake.boxes.size(), 1u);
    // The literal is broken before "1234" and "abc" because a hex escape takes in every hex digit
    // that follows: "\x46" joined to "1234" would be read as one oversized escape.
    EXPECT_EQ(fake.boxes[0].text, "\x83\x4E\x83\x47\x83\x58\x83\x67\x94\xD4\x8D\x86\x81\x46"
                                  "1234\n"
                                  "\x83\x4E\x83\x47\x83\x58\x83\x67\x96\xBC\x81\x46"
                                  "abc\n\n"
                                  "\x82\xB1\x82\xCC\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82"
                                  "\xDD\x82\xDC\x82\xB7\x82\xA9\x81\x48");
    EXPECT_EQ(fake.boxes[0].caption, "\x8A\x6D\x94\x46");
}

TEST_F(ImportTest, AsksWithTheOpenDialog)
{
    std::string path = OfferQuest(PatternQuest(1, 9999, "q"));
    // The first import is declined and the second cancelled, so both return 0 and the save is left
    // alone.
    QueueAnswer(&fake, false);
    QueueCancel(&fake);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    ASSERT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    ASSERT_EQ(fake.dialogs.size(), 2u);
    const FakeFileDialog& dialog = fake.dialogs[0];
    EXPECT_EQ(dialog.kind, kOpenFileDialog);
    EXPECT_EQ(dialog.title, "クエストデータを開く");
    EXPECT_EQ(dialog.title, "\x83\x4E\x83\x47\x83\x58\x83\x67\x83\x66\x81\x5B\x83\x5E\x82\xF0\x8A\x4A\x82\xAD");
    const char filter[] = "クエストデータ(*.que)\0*.que\0";
    EXPECT_EQ(dialog.filter, std::string(filter, sizeof filter));
    EXPECT_EQ(dialog.defaultExtension, "que");
    EXPECT_EQ(dialog.flags, (uint32_t)(kDialogFileMustExist | kDialogHideReadOnly));
    EXPECT_EQ(dialog.path, fake.ui.importPath);
    EXPECT_EQ(dialog.fileTitle, fake.ui.importTitle);
    EXPECT_EQ(dialog.platformBlock, nullptr);  // a fresh parameter block for every quest dialog
    EXPECT_EQ(dialog.owner, &owner);
    // The choice is remembered even though the import was declined.
    EXPECT_EQ(fake.dialogs[1].startPath, path);
    // The export dialog's buffer is its own.
    EXPECT_STREQ(fake.ui.exportPath, "");
}

TEST_F(ImportTest, CancelAsksNothingMore)
{
    QueueCancel(&fake);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
    EXPECT_TRUE(fake.boxes.empty());
    ExpectSaveUnchanged();
}

TEST_F(ImportTest, SlotOutOfRangeAsksNothing)
{
    for (int slot : {0, 7}) {
        OfferQuest(PatternQuest(1, 9999, "q"));
        EXPECT_EQ(ImportQuest(&fake.ui, &table, slot), 0) << slot;
        fake.fileAnswers.clear();
    }
    EXPECT_TRUE(fake.dialogs.empty());
    EXPECT_TRUE(fake.boxes.empty());
    ExpectSaveUnchanged();
}

TEST_F(ImportTest, QuestFileThatCannotBeOpened)
{
    mkdir(Path("folder.que").c_str(), 0755);
    // A folder belongs here because POSIX systems let it be opened for reading and fail only at
    // the read, so a successful open is not enough to accept a path.
    const std::string paths[] = {Path("missing.que"), JoinPath(Path("no-folder"), "x.que"), Path("folder.que")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fake.boxes.clear();
        QueueFile(&fake, path);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 3), 0);
        ExpectOnlyError(kQuestOpenTestError, "File Open Error!");
    }
    ExpectSaveUnchanged();
}

TEST_F(ImportTest, QuestFileOfWrongSize)
{
    // One byte short, one byte over, empty, and a whole save file.
    for (size_t size : {(size_t)kQuestFileSize - 1, (size_t)kQuestFileSize + 1, (size_t)0, (size_t)kSaveFileSize}) {
        SCOPED_TRACE("size " + std::to_string(size));
        fake.boxes.clear();
        Bytes quest = PatternQuest(2, 9999, "q");
        quest.resize(size, 0x33);
        OfferQuest(quest);
        // A yes is ready although the question must not come: if the size test let the file
        // through, the import would go on and the checks below would show it.
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 3), 0);
        ExpectOnlyError(kWrongSizeError, "File Open Error!");
        // The unused yes would otherwise stay queued for the next round.
        fake.yesAnswers.clear();
    }
    ExpectSaveUnchanged();
}

// Quest number 0 with no other slot empty: refused all the same, in its own words.
const char kNumberZeroError[] = "ErrorCode 0x02000000\n\nクエスト番号0は空きスロットを表すため、このクエストは書き込めません。";
enum { kNumberZeroBox = -1 };

struct DuplicateCase {
    int numbers[kSlotCount];  // the table's numbers as last read
    int target;
    int questNumber;
    int duplicate;  // the slot reported, kNumberZeroBox, or 0 when the question is asked
};

const DuplicateCase kDuplicateCases[] = {
    {{11, 22, 33, 44, 55, 66}, 2, 44, 4},
    {{11, 22, 33, 44, 55, 66}, 4, 44, 0},  // a quest replaces itself
    {{11, 22, 77, 44, 77, 66}, 1, 77, 3},  // only the first holder is named
    {{11, 22, 77, 44, 77, 66}, 3, 77, 5},
    {{0, 22, 33, 44, 55, 66}, 2, 0, 1},    // the 0 of an empty slot counts
    {{0, 22, 33, 44, 55, 66}, 1, 0, kNumberZeroBox}, // the only empty slot is the target
    {{11, 22, 33, 44, 55, 66}, 4, 0, kNumberZeroBox}, // no slot is empty
    {{11, 22, 0, 44, 0, 66}, 3, 0, 5},
    {{0, 22, 0, 44, 55, 66}, 6, 0, 1},     // the first empty slot is named
    {{11, 22, 33, 44, 55, 66}, 6, 66, 0},
    {{11, 11, 11, 11, 11, 11}, 1, 11, 2},
    {{65535, 22, 33, 44, 55, 66}, 2, 65535, 1},
    {{11, 22, 33, 44, 55, 66}, 1, 12, 0},
};

TEST_F(ImportTest, DuplicateQuestNumbers)
{
    for (const DuplicateCase& c : kDuplicateCases) {
        SCOPED_TRACE("into slot " + std::to_string(c.target) + " number " + std::to_string(c.questNumber));
        SetTableNumbers(c.numbers);
        fake.boxes.clear();
        Bytes quest = PatternQuest(3, (uint16_t)c.questNumber, "dup");
        OfferQuest(quest);
        QueueAnswer(&fake, true);
        int result = ImportQuest(&fake.ui, &table, c.target);
        if (c.duplicate) {
            EXPECT_EQ(result, 0);
            ExpectOnlyError(c.duplicate == kNumberZeroBox ? kNumberZeroError : DuplicateError(c.duplicate), "Error!");
            ExpectSaveUnchanged();
            fake.yesAnswers.clear();
        } else {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(fake.boxes.size(), 1u);
            EXPECT_EQ(fake.boxes[0].text, WriteQuestion(c.questNumber, "dup"));
            save = SaveWith(c.target, quest);
            ExpectSaveUnchanged();
        }
    }
}

// Number 0 offers no slot to replace instead (no other slot could take it): its detail names the quest file.
TEST_F(ImportTest, NumberZeroNamesTheQuestFileAndNoSlot)
{
    const int tables[2][kSlotCount] = {{11, 22, 33, 44, 55, 66}, {11, 0, 33, 44, 55, 66}};
    for (const auto& numbers : tables) {
        SetTableNumbers(numbers);
        fake.boxes.clear();
        std::string path = OfferQuest(PatternQuest(3, 0, "zero"));
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 4), 0);
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].path, path);
        EXPECT_EQ(fake.boxes[0].reason, "quest number 0 marks an empty slot");
        EXPECT_EQ(fake.boxes[0].holdingSlot, 0);
        ExpectSaveUnchanged();
    }
}

TEST_F(ImportTest, DuplicateTextIsCodePage932)
{
    // Index 3 is slot 4, hence "No.4" in the text. No answer is queued, because the import stops
    // before the question.
    OfferQuest(PatternQuest(1, kFixtureNumbers[3], "q"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    ExpectOnlyError("ErrorCode 0x02000000\n\nNo.4\x82\xC6\x83\x4E\x83\x47\x83\x58\x83\x67\x94\xD4\x8D\x86\x82\xAA\x8F\x64"
                    "\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42",
                    "Error!");
}

// The duplicate test looks at the table as last read, not at the save file as it is now.
// The test before the question is the table's; the file's own slots are tested again once it is locked, so a
// number that another program put into another slot meanwhile is refused as a changed save file, not written twice.
TEST_F(ImportTest, DuplicateTestUsesTheTableBeforeTheQuestionAndTheFileAfterIt)
{
    Bytes onDisk = save;
    PutSlotQuest(&onDisk, 4, 777, "changed on disk");
    ASSERT_TRUE(WriteFileBytes(savePath, onDisk));
    // save follows the file, so the later checks compare with the changed content. The table is
    // deliberately not loaded again: it still has the old number for slot 4.
    save = onDisk;

    OfferQuest(PatternQuest(1, 777, "q"));
    QueueAnswer(&fake, true);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0) << "777 is in the file's slot 4 but not in the table";
    ASSERT_EQ(fake.boxes.size(), 2u);
    EXPECT_EQ(fake.boxes[0].kind, kFakeQuestionBox) << "the table's test let the question come";
    EXPECT_EQ(fake.boxes[1].text, "ErrorCode 0x03000000\n\n読み込んだ後にセーブデータが変更されたので、更新で今の内容を表示してください。");
    ExpectSaveUnchanged();

    fake.boxes.clear();
    // The reverse case: this number is no longer in the file, only in the table, and that alone is
    // enough for a refusal before the question.
    OfferQuest(PatternQuest(1, kFixtureNumbers[3], "q"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0) << "the table still holds slot 4's old number";
    ExpectOnlyError(DuplicateError(4), "Error!");
}

TEST_F(ImportTest, NoLeavesTheSaveUntouched)
{
    Bytes quest = PatternQuest(4, 9999, "q");
    std::string path = OfferQuest(quest);
    QueueAnswer(&fake, false);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 5), 0);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].kind, kFakeQuestionBox);
    ExpectSaveUnchanged();
    EXPECT_TRUE(FileBytes(path) == quest);
}

// name is UTF-8 as stored in the quest file; shown is the same name in code page 932.
struct QuestionCase {
    const char* label;
    std::string name;  // written at 0x80 (a zero after it unless it fills the field)
    std::string shown;
};

TEST_F(ImportTest, QuestionShowsTheWholeName)
{
    SKIP_WITHOUT_DISPLAY_NAMES();
    // In the last case the Greek letter has a two-byte form, while the Hangul syllable has none
    // and becomes a single blank.
    const QuestionCase cases[] = {
        {"name filling the field", AsciiName(240), AsciiName(240)},
        {"katakana filling the field",
         [] {
             std::string n;
             // 80 characters of three bytes fill the 240-byte field exactly, so no zero ends the
             // name. Shown, they take two bytes each, 160 in all.
             for (int i = 0; i < 80; i++) n += "\xE3\x82\xAF";
             return n;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 80; i++) s += "\x83\x4E";
             return s;
         }()},
        {"bytes after the zero are not shown", "short", "short"},
        {"empty name", "", ""},
        {"name converted for display", "\xCE\xB1\xED\x95\x9C", "\x83\xBF "},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.label);
        fake.boxes.clear();
        Bytes quest = PatternQuest(5, 4321, c.name);
        // If a zero stood there, code that read past a full field would stop at once and the
        // mistake would not show.
        quest[kQuestNameOffset + kQuestNameSize] = 'Z';  // the byte after the field is not part of the name
        OfferQuest(quest);
        QueueAnswer(&fake, false);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 1), 0);
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].text, WriteQuestion(4321, c.shown)) << Hex(fake.boxes[0].text);
    }
}

// Refused before the question, whose Yes could only end in this box.
TEST_F(ImportTest, SaveThatCannotBeWritten)
{
    const std::string paths[] = {Path("missing.bin"), dir};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fake.boxes.clear();
        snprintf(table.savePath, sizeof table.savePath, "%s", path.c_str());
        OfferQuest(PatternQuest(6, 9999, "q"));
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].kind, kFakeErrorBox);
        EXPECT_EQ(fake.boxes[0].text, kSaveCannotOpenError);
        EXPECT_EQ(fake.boxes[0].caption, "File Open Error!");
    }
    EXPECT_FALSE(FileExists(Path("missing.bin")));
    ExpectSaveUnchanged();
}

TEST_F(ImportTest, ReadOnlySave)
{
    if (geteuid() == 0 && !kFileModesBindRoot) GTEST_SKIP() << "root writes read-only files";
    chmod(savePath.c_str(), 0444);
    OfferQuest(PatternQuest(6, 9999, "q"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    ASSERT_EQ(fake.boxes.size(), 1u) << "no question";
    EXPECT_EQ(fake.boxes[0].text, kSaveCannotOpenError);
    chmod(savePath.c_str(), 0644);
    ExpectSaveUnchanged();
}

// Exporting a slot and importing the file into the same slot gives back the save file byte for byte.
TEST_F(ImportTest, ExportThenImportLeavesTheSaveAsItWas)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        std::string path = Path("round" + std::to_string(slot) + ".que");
        QueueFile(&fake, path);
        ASSERT_EQ(ExportQuest(&fake.ui, &table, slot), 1);
        // The same path is queued twice, first as the export's target and now as the import's
        // source.
        QueueFile(&fake, path);
        QueueAnswer(&fake, true);
        // The file carries the number the slot already holds. It is accepted because the target
        // slot is not counted as a duplicate.
        EXPECT_EQ(ImportQuest(&fake.ui, &table, slot), 1);
        ExpectSaveUnchanged();
    }
    EXPECT_EQ(fake.unscripted, 0);
}

}  // namespace
