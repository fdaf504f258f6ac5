// The page's calls into the module, under Node: the two runs of a step that asks (the first, answered No, writes
// nothing and leaves the question in its parts), the refusals with the window's texts, and the slots read again
// after a write. Every file lives in the module's memory, as in the browser.
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "messages.h"
#include "page_api.h"
#include "save/save_layout.h"
#include "save_fixture.h"

namespace
{

// Each test starts with every slot filled and that file opened as the module's current save. The
// member save is the test's own copy of those bytes: a test that expects no write compares the
// file with it, and one that expects a write patches a copy of it first.
class PageApiTest : public ::testing::Test
{
  protected:
    // The order matters: the slots are filled in the byte image, the image is put where the module
    // can read it, and only then is it opened. A later change to save alone reaches neither the
    // file nor the module's slots.
    void SetUp() override
    {
        save = PatternSave();
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, kFixtureNumbers[slot - 1], kFixtureNames[slot - 1]);
        ASSERT_TRUE(Put(kSavePath, save));
        ASSERT_EQ(sv_open_save(kSavePath), 1);
    }

    void TearDown() override
    {
        // The paths are constants shared by the tests, so a file left behind could satisfy or
        // spoil a later test's check. Most tests do not make all four, so this also asks for the
        // removal of files that do not exist.
        for (const char* path : {kSavePath, kBackupPath, kQuestPath, kExportPath}) sv_remove_file(path);
    }

    // The page hands the module a file's bytes through the module's own file system; so does the test.
    static bool Put(const char* path, const Bytes& bytes)
    {
        // The folder is the path up to its last slash, as "/page-test" for "/page-test/save.bin",
        // so the path must contain one. Only that one level is made.
        std::string folder(path, strrchr(path, '/'));
        (void)mkdir(folder.c_str(), 0777);
        // The result of mkdir is ignored because the folder is usually there from an earlier Put;
        // a folder that is really missing shows here, as a failed write.
        return WriteFileBytes(path, bytes);
    }

    // A missing file and an empty one both come back as empty Bytes, so a test that a file is
    // absent asks sv_file_size for -1 instead.
    static Bytes Get(const char* path)
    {
        int size = sv_file_size(path);
        if (size < 0) return Bytes();
        Bytes bytes((size_t)size);
        EXPECT_EQ(sv_read_file(path, bytes.data(), size), 1) << path;
        return bytes;
    }

    // The expected text is built with FormatErrorText, so the tests pin the code and the sentence
    // of a report without spelling out its layout.
    static std::string Error(uint32_t code, const char* sentence)
    {
        char text[kErrorTextSize];
        FormatErrorText(text, sizeof text, code, sentence);
        return text;
    }

    static constexpr const char* kSavePath = "/page-test/save.bin";
    // No test puts a file here. It is named so that tests can check that a write leaves no backup
    // beside the save.
    static constexpr const char* kBackupPath = "/page-test/save.bin.bak";
    static constexpr const char* kQuestPath = "/quest/in.que";
    static constexpr const char* kExportPath = "/export/slot2.que";
    Bytes save;
};

TEST_F(PageApiTest, ImportAnsweredNoWritesNothingAndLeavesTheQuestionWithTheWholeName)
{
    // Hangul and an accent, which code page 932 cannot show: the page gets the name as stored.
    const std::string name = "\xEC\x82\xAC\xEB\xA7\x89 Cr\xC3\xA8me";
    Bytes quest = PatternQuest(7, 4321, name);
    ASSERT_TRUE(Put(kQuestPath, quest));

    // The last argument is the answer, 0 for No. A return of 0 alone does not tell a question from
    // a refusal: here asked is 1 and failed is 0, while a refusal has them the other way round.
    EXPECT_EQ(sv_import(4, kQuestPath, 0), 0);
    EXPECT_EQ(sv_asked(), 1);
    EXPECT_EQ(sv_failed(), 0);
    EXPECT_STREQ(sv_question_format(), kQuestionWriteFormat);
    EXPECT_EQ(sv_question_number(), 4321);
    EXPECT_EQ(std::string(sv_question_name()), name);
    EXPECT_STREQ(sv_question_caption(), kCaptionConfirm);
    EXPECT_TRUE(Get(kSavePath) == save) << "answered No, the save changed";
    EXPECT_EQ(sv_file_size(kBackupPath), -1);
    EXPECT_EQ(sv_slot_number(4), kFixtureNumbers[3]);

    // The second run repeats the whole step from the path rather than resuming the first, so the
    // quest file must still be in place.
    EXPECT_EQ(sv_import(4, kQuestPath, 1), 1);
    EXPECT_EQ(sv_failed(), 0);
    Bytes expected = save;
    // The quest file's bytes replace slot 4 as they are; comparing the whole file then also proves
    // that nothing outside that slot changed.
    memcpy(&expected[SlotStart(4)], quest.data(), quest.size());
    EXPECT_TRUE(Get(kSavePath) == expected);
    EXPECT_EQ(sv_file_size(kBackupPath), -1) << "the page keeps the save as opened; the module keeps no backup";
    EXPECT_EQ(sv_slot_number(4), 4321);
    EXPECT_EQ(std::string(sv_slot_name(4)), name);

    // A file replaced in memory and then removed is gone, not the one it replaced.
    sv_remove_file(kSavePath);
    EXPECT_EQ(sv_file_size(kSavePath), -1);
}

TEST_F(PageApiTest, ClearAnsweredNoWritesNothingThenYesClearsTheSlot)
{
    // Slot 2 is index 1 in the fixture arrays, hence the name expected in the question below.
    EXPECT_EQ(sv_clear(2, 0), 0);
    EXPECT_EQ(sv_asked(), 1);
    EXPECT_STREQ(sv_question_format(), kQuestionDeleteFormat);
    EXPECT_EQ(std::string(sv_question_name()), kFixtureNames[1]);
    EXPECT_STREQ(sv_question_caption(), kCaptionDelete);
    EXPECT_TRUE(Get(kSavePath) == save);

    EXPECT_EQ(sv_clear(2, 1), 1);
    Bytes expected = save;
    memset(&expected[SlotStart(2)], 0, kSlotSize - 1); // the slot's last byte keeps its value
    EXPECT_TRUE(Get(kSavePath) == expected);
    // The number and name come from the module's slots, not from the file, so these two checks
    // show that the slots were read again after the write.
    EXPECT_EQ(sv_slot_number(2), 0);
    EXPECT_STREQ(sv_slot_name(2), "");
}

TEST_F(PageApiTest, RefusalsAskNothingAndWriteNothing)
{
    struct Case {
        const char* label;
        Bytes quest;
        uint32_t code;
        std::string sentence;
        const char* caption;
    };
    // The sentence names the slot that already holds the number: the first case takes index 5 of
    // the fixture numbers, which is slot 6.
    char duplicate[kErrorTextSize];
    snprintf(duplicate, sizeof duplicate, kSentenceDuplicateFormat, 6);
    const Case cases[] = {
        {"number of slot 6", PatternQuest(3, kFixtureNumbers[5], "dup"), kErrorDuplicateNumber, duplicate,
         kCaptionError},
        {"one byte short", PatternQuest(3, 77, "short", kQuestFileSize - 1), kErrorQuestWrongSize, kSentenceWrongSize,
         kCaptionFileOpenError},
        // Every slot holds a quest: no empty one to name as the duplicate.
        {"quest number 0", PatternQuest(3, 0, "zero"), kErrorDuplicateNumber, kSentenceNumberZero, kCaptionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Put(kQuestPath, c.quest));
        // The answer is already Yes, so what stops the write is the refusal and not a missing
        // answer.
        EXPECT_EQ(sv_import(1, kQuestPath, 1), 0);
        EXPECT_EQ(sv_asked(), 0);
        EXPECT_EQ(sv_failed(), 1);
        EXPECT_EQ(std::string(sv_error()), Error(c.code, c.sentence.c_str()));
        EXPECT_EQ(sv_error_code(), c.code);
        EXPECT_STREQ(sv_error_caption(), c.caption);
        EXPECT_TRUE(Get(kSavePath) == save);
    }
    // A quest file the page could not hand over is one the core cannot open.
    sv_remove_file(kQuestPath);
    // The save and the answer are as before; only the quest file is gone, and the report must
    // change to the one for a file that cannot be opened.
    EXPECT_EQ(sv_import(1, kQuestPath, 1), 0);
    EXPECT_EQ(std::string(sv_error()), Error(kErrorQuestOpenTest, kSentenceQuestCannotOpen));
    EXPECT_EQ(sv_error_code(), (uint32_t)kErrorQuestOpenTest);
}

TEST_F(PageApiTest, RefusedOpenKeepsTheCurrentSaveAndClearsTheLastReport)
{
    const char* other = "/page-test/encrypted.bin";
    // The contents come from the same pattern as an ordinary save and only the size asked for
    // differs, so the refusal has to follow from the size.
    ASSERT_TRUE(Put(other, PatternSave(kEncryptedSaveSize)));
    EXPECT_EQ(sv_open_save(other), 0);
    EXPECT_EQ(std::string(sv_error()), Error(kErrorSaveEncrypted, kSentenceEncrypted));
    EXPECT_EQ(sv_error_code(), (uint32_t)kErrorSaveEncrypted);
    EXPECT_STREQ(sv_error_caption(), kCaptionFileOpenError);
    // The slots still show the first save's numbers: a refused open must not replace or empty what
    // was loaded before it.
    for (int slot = 1; slot <= kSlotCount; slot++) EXPECT_EQ(sv_slot_number(slot), kFixtureNumbers[slot - 1]);
    sv_remove_file(other);

    // The next step starts with a clean report.
    EXPECT_EQ(sv_export(2, kExportPath), 1);
    EXPECT_EQ(sv_failed(), 0);
    EXPECT_STREQ(sv_error(), "");
    EXPECT_EQ(sv_error_code(), 0u);
    // The export is made after the refused open, so matching slot 2 of save also proves that the
    // module still reads from the first file.
    EXPECT_TRUE(Get(kExportPath) == SlotImage(save, 2));
}

TEST_F(PageApiTest, WarmUpLeavesTheCurrentSaveAndNoReport)
{
    const char* zeros = "/warm-up/save.bin";
    ASSERT_TRUE(Put(zeros, Bytes(kSaveFileSize, 0)));
    sv_warm_up(zeros);
    // The file is removed before the checks, so that its absence at the end of the test shows that
    // the later clear did not write to this path.
    sv_remove_file(zeros);
    EXPECT_EQ(sv_failed(), 0);
    EXPECT_EQ(sv_asked(), 0);
    for (int slot = 1; slot <= kSlotCount; slot++) EXPECT_EQ(sv_slot_number(slot), kFixtureNumbers[slot - 1]);

    // Writes still go to the current save.
    EXPECT_EQ(sv_clear(3, 1), 1);
    EXPECT_EQ(sv_slot_number(3), 0);
    // The bytes need only differ here, since the exact result of a clear is checked in its own
    // test. What matters is that the change landed in this file.
    EXPECT_TRUE(Get(kSavePath) != save);
    EXPECT_EQ(sv_file_size(zeros), -1);
}

// A save whose slots 2, 4 and 5 are empty, opened as the page's current save.
class PageAddTest : public PageApiTest
{
  protected:
    // The base opens a full save first. Emptying slots in the image changes nothing in the module,
    // so the file has to be put and opened a second time.
    void SetUp() override
    {
        PageApiTest::SetUp();
        for (int slot : {2, 4, 5}) PutSlotQuest(&save, slot, 0, "");
        ASSERT_TRUE(Put(kSavePath, save));
        ASSERT_EQ(sv_open_save(kSavePath), 1);
    }

    void TearDown() override
    {
        // These are the three names the add tests share; a test that puts a fourth file, d.que,
        // removes it itself.
        for (const char* path : {kFirst, kSecond, kThird}) sv_remove_file(path);
        PageApiTest::TearDown();
    }

    static constexpr const char* kFirst = "/quest/a.que";
    static constexpr const char* kSecond = "/quest/b.que";
    static constexpr const char* kThird = "/quest/c.que";
};

TEST_F(PageAddTest, AnsweredNoNamesEveryChangeThenYesWritesTheEmptySlotsInOrder)
{
    const std::string name = "\xEC\x82\xAC\xEB\xA7\x89 Cr\xC3\xA8me";
    Bytes a = PatternQuest(21, 2101, "first"), b = PatternQuest(22, 2102, name), c = PatternQuest(23, 2103, "third");
    ASSERT_TRUE(Put(kFirst, a) && Put(kSecond, b) && Put(kThird, c));
    // The list is separated by line feeds and deliberately not in alphabetical order: c, a, b.
    // Slots 2, 4 and 5 must therefore get 2103, 2101 and 2102, which a sorted list would not give.
    const std::string paths = std::string(kThird) + "\n" + kFirst + "\n" + kSecond;

    EXPECT_EQ(sv_add(paths.c_str(), 0), 0);
    EXPECT_EQ(sv_asked(), 1);
    EXPECT_EQ(sv_failed(), 0);
    EXPECT_STREQ(sv_question_format(), kQuestionAddClose);
    EXPECT_STREQ(sv_question_caption(), kCaptionConfirm);
    ASSERT_EQ(sv_change_count(), 3);
    const int slots[] = {2, 4, 5}, numbers[] = {2103, 2101, 2102};
    const std::string names[] = {"third", "first", name};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(sv_change_slot(i), slots[i]);
        EXPECT_EQ(sv_change_number(i), numbers[i]);
        EXPECT_EQ(std::string(sv_change_name(i)), names[i]);
    }
    // One past the last change gives 0, which cannot be mistaken for a slot because slots count
    // from 1.
    EXPECT_EQ(sv_change_slot(3), 0);
    EXPECT_EQ(sv_refused_file(), -1);
    EXPECT_TRUE(Get(kSavePath) == save) << "answered No, the save changed";
    EXPECT_EQ(sv_file_size(kBackupPath), -1);

    EXPECT_EQ(sv_add(paths.c_str(), 1), 1);
    EXPECT_EQ(sv_failed(), 0);
    Bytes expected = save;
    const Bytes* quests[] = {&c, &a, &b};
    // The pointers follow the order of the list, so slots[0], which is 2, gets the bytes of c.que,
    // and so on.
    for (int i = 0; i < 3; i++) memcpy(&expected[SlotStart(slots[i])], quests[i]->data(), kSlotSize);
    EXPECT_TRUE(Get(kSavePath) == expected);
    EXPECT_EQ(sv_file_size(kBackupPath), -1) << "the page keeps the save as opened; the module keeps no backup";
    for (int i = 0; i < 3; i++) EXPECT_EQ(sv_slot_number(slots[i]), numbers[i]);
    // Slot 5 got b.que, the one whose name code page 932 cannot show, so the name must survive the
    // write and the reading back.
    EXPECT_EQ(std::string(sv_slot_name(5)), name);

    // Another step clears what the add's question named.
    EXPECT_EQ(sv_clear(1, 0), 0);
    EXPECT_EQ(sv_change_count(), 0);
}

TEST_F(PageAddTest, RefusalsNameTheFileAndAskAndWriteNothing)
{
    struct Case {
        const char* label;
        std::vector<Bytes> quests; // put at a.que, b.que, c.que in turn, which are given in that order
        uint32_t code;
        // Counts from 0 in the order of the list, and is -1 when the list as a whole is refused
        // rather than one file.
        int refusedFile;
        // Counts from 1, and is 0 when no slot of the save is involved, as when two of the given
        // files share a number.
        int holdingSlot;
    };
    const Case cases[] = {
        {"four files for three empty slots",
         {PatternQuest(1, 11, "a"), PatternQuest(2, 12, "b"), PatternQuest(3, 13, "c"), PatternQuest(4, 14, "d")},
         kErrorAddTooMany, -1, 0},
        {"the second one byte short",
         {PatternQuest(1, 11, "a"), PatternQuest(2, 12, "b", kQuestFileSize - 1)}, kErrorQuestWrongSize, 1, 0},
        {"the third of quest number 0",
         {PatternQuest(1, 11, "a"), PatternQuest(2, 12, "b"), PatternQuest(3, 0, "c")}, kErrorAddNumberZero, 2, 0},
        {"the second holds slot 6's number",
         {PatternQuest(1, 11, "a"), PatternQuest(2, kFixtureNumbers[5], "b")}, kErrorAddNumberHeld, 1, 6},
        {"the third has the first's number",
         {PatternQuest(1, 11, "a"), PatternQuest(2, 12, "b"), PatternQuest(3, 11, "c")}, kErrorAddNumberTwice, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string paths;
        for (size_t i = 0; i < c.quests.size(); i++) {
            // Index 0 gives /quest/a.que and index 3 gives /quest/d.que. Files of an earlier case
            // may still lie there, but only the paths listed for this case are handed over.
            std::string path = "/quest/" + std::string(1, (char)('a' + i)) + ".que";
            ASSERT_TRUE(Put(path.c_str(), c.quests[i]));
            paths += (i ? "\n" : "") + path;
        }
        EXPECT_EQ(sv_add(paths.c_str(), 1), 0);
        EXPECT_EQ(sv_asked(), 0);
        EXPECT_EQ(sv_failed(), 1);
        // The table holds a code but no sentence, so the expected text is made with an empty one
        // and only the first 21 characters are compared.
        EXPECT_EQ(std::string(sv_error()).substr(0, 21), Error(c.code, "").substr(0, 21));
        EXPECT_NE(std::string(sv_reason()), "");
        EXPECT_EQ(sv_refused_file(), c.refusedFile);
        EXPECT_EQ(sv_holding_slot(), c.holdingSlot);
        // In most cases the first file alone would have been accepted; the list is refused as a
        // whole, so not even that change is reported.
        EXPECT_EQ(sv_change_count(), 0);
        EXPECT_TRUE(Get(kSavePath) == save);
        EXPECT_EQ(sv_file_size(kBackupPath), -1);
        sv_remove_file("/quest/d.que");
    }
}

TEST_F(PageApiTest, ImportRefusedForADuplicateTellsTheSlotThatHoldsTheNumber)
{
    ASSERT_TRUE(Put(kQuestPath, PatternQuest(3, kFixtureNumbers[4], "dup")));
    // The target is slot 2 while index 4 of the fixture numbers belongs to slot 5, so the slot
    // reported is the holder and not the target. With a single file there is no list position to
    // give, hence -1.
    EXPECT_EQ(sv_import(2, kQuestPath, 1), 0);
    EXPECT_EQ(sv_holding_slot(), 5);
    EXPECT_EQ(sv_refused_file(), -1);
    EXPECT_TRUE(Get(kSavePath) == save);
}

TEST_F(PageAddTest, APackIsJudgedWholeAndNothingIsWritten)
{
    const Bytes a = PatternQuest(21, 2101, "first");
    ASSERT_TRUE(Put(kFirst, a) && Put(kSecond, a) && Put(kThird, PatternQuest(23, kFixtureNumbers[0], "held")));
    ASSERT_TRUE(Put("/quest/d.que", PatternQuest(24, 2104, "short", kQuestFileSize - 1)));
    // The five files cover one outcome each: a new quest, the same bytes again, a number that slot
    // 1 holds, a file one byte short, and a path where nothing was put.
    const std::string paths = std::string(kFirst) + "\n" + kSecond + "\n" + kThird + "\n/quest/d.que\n/quest/none.que";
    ASSERT_EQ(sv_judge_pack(paths.c_str()), 5);
    EXPECT_EQ(sv_pack_count(), 5);
    EXPECT_EQ(sv_pack_empty_slots(), 3);
    const struct {
        const char* verdict;
        // The slot is the empty one a file would go into, or the one that already holds its
        // number, or 0. The field other is the list index of the earlier file with the same bytes,
        // or -1.
        int slot, other, number;
        double size;
        bool reason;
    } expected[] = {{"goes-in", 2, -1, 2101, kQuestFileSize, false},
                    {"same-bytes", 0, 0, 2101, kQuestFileSize, false},
                    {"in-save", 1, -1, kFixtureNumbers[0], kQuestFileSize, false},
                    {"not-quest", 0, -1, 0, kQuestFileSize - 1, true},
                    {"unreadable", 0, -1, 0, 0, true}};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(sv_pack_verdict(i), expected[i].verdict);
        EXPECT_EQ(sv_pack_slot(i), expected[i].slot);
        EXPECT_EQ(sv_pack_other(i), expected[i].other);
        EXPECT_EQ(sv_pack_number(i), expected[i].number);
        EXPECT_EQ(sv_pack_size(i), expected[i].size);
        EXPECT_EQ(sv_pack_reason(i)[0] != '\0', expected[i].reason) << sv_pack_reason(i);
    }
    EXPECT_STREQ(sv_pack_name(0), "first");
    // An index past the last file gives an empty verdict.
    EXPECT_STREQ(sv_pack_verdict(5), "");
    // Bad files in a pack are told by their own verdict and reason; the judging itself neither
    // fails nor asks.
    EXPECT_EQ(sv_failed(), 0);
    EXPECT_EQ(sv_asked(), 0);
    EXPECT_TRUE(Get(kSavePath) == save);
    sv_remove_file("/quest/d.que");
}

TEST_F(PageAddTest, SwapAndMoveAskThenWriteBothSlots)
{
    // Slots 1, 3 and 6 are full in this save. Naming one slot twice gives 2, and moving onto the
    // full slot 3 gives 4; the move itself is then refused without a question, even when answered
    // Yes.
    EXPECT_EQ(sv_swap_check(1, 1), 2);
    EXPECT_EQ(sv_move_check(1, 3), 4);
    EXPECT_EQ(sv_move(1, 3, 1), 0);
    EXPECT_EQ(sv_asked(), 0);

    EXPECT_EQ(sv_swap(6, 1, 0), 0);
    EXPECT_EQ(sv_asked(), 1);
    EXPECT_STREQ(sv_question_format(), kQuestionSwapCloseFormat);
    ASSERT_EQ(sv_change_count(), 2);
    // The slots were given as 6 and 1, but slot 1 is reported first, with the number it would
    // receive from slot 6.
    EXPECT_EQ(sv_change_slot(0), 1);
    EXPECT_EQ(sv_change_number(0), kFixtureNumbers[5]);
    EXPECT_EQ(sv_change_slot(1), 6);
    EXPECT_TRUE(Get(kSavePath) == save);

    EXPECT_EQ(sv_move(3, 2, 1), 1);
    Bytes expected = save;
    memcpy(&expected[SlotStart(2)], &save[SlotStart(3)], kSlotSize);
    // Both copies read from save and not from expected, where slot 2 is already overwritten. The
    // move is an exchange: slot 3 ends up with the empty slot's own bytes rather than zeros.
    memcpy(&expected[SlotStart(3)], &save[SlotStart(2)], kSlotSize);
    EXPECT_TRUE(Get(kSavePath) == expected);
    EXPECT_EQ(sv_slot_number(2), kFixtureNumbers[2]);
    EXPECT_EQ(sv_slot_number(3), 0);
    EXPECT_EQ(sv_file_size(kBackupPath), -1);
}

TEST_F(PageApiTest, ExportNameCarriesTheQuestsName)
{
    // The number is padded with zeros to five digits, the most a 16-bit quest number can need.
    EXPECT_STREQ(sv_export_name(1), "slot1-q01101-abc.que");
    EXPECT_EQ(std::string(sv_export_name(2)), "slot2-q02202-" + std::string(kFixtureNames[1]) + ".que");
    // When no name part is given, its dash goes too. A slot number beyond the last, as below,
    // gives an empty string instead of a file name.
    EXPECT_STREQ(sv_export_name(5), "slot5-q05505.que");
    EXPECT_STREQ(sv_export_name(7), "");
}

// The library reads a quest file's number and name from its bytes; anything else is no quest file and is not kept.
TEST_F(PageApiTest, QuestOfBytesGivesTheNumberAndTheWholeNameOrZero)
{
    // Fills the name field to its last byte, leaving no room for a terminator, so a reader that
    // relied on one would run on into the bytes after it.
    const std::string longName(kQuestNameSize, 'n');
    struct Case {
        const char* what;
        Bytes bytes;
        int number;
        std::string name;
    };
    const Case cases[] = {
        {"a quest file", PatternQuest(1, 7002, "氷海の見回り"), 7002, "氷海の見回り"},
        {"a name that fills its field", PatternQuest(2, 65535, longName), 65535, longName},
        {"number 0", PatternQuest(3, 0, "zero"), 0, ""},
        {"one byte short", PatternQuest(4, 7003, "short", kQuestFileSize - 1), 0, ""},
        {"one byte more", PatternQuest(5, 7004, "long", kQuestFileSize + 1), 0, ""},
        {"a save file", PatternSave(), 0, ""},
    };
    for (const Case& c : cases) {
        // The name of the case before must not carry over.
        ASSERT_EQ(sv_quest_of(PatternQuest(9, 1, "before").data(), kQuestFileSize), 1);
        // The size is passed beside the bytes, and one byte too many is refused just as one too
        // few. Quest number 0 gives the same result as no quest file, and its name is not kept
        // either.
        EXPECT_EQ(sv_quest_of(c.bytes.data(), (int)c.bytes.size()), c.number) << c.what;
        EXPECT_EQ(std::string(sv_quest_name()), c.name) << c.what;
    }
    EXPECT_TRUE(Get(kSavePath) == save);
}

} // namespace
