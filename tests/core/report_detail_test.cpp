// What the core tells a front end beside the window's texts: the file and the reason of an error, what a question
// asks about, and the load without display names.
#include <string.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "ops/save_open.h"
#include "save/quest_file.h"
#include "save_fixture.h"

namespace
{

// Each test drives an operation through the fake front end, then reads the recorded boxes for the
// text and for the detail passed beside it.
class ReportDetailTest : public SaveFileTest
{
  protected:
    // The one error box's detail, after its text was checked to be the window's.
    void ExpectDetail(const std::string& text, const std::string& path, const std::string& reason)
    {
        // Exactly one box is required, so an extra message fails too. A failed assertion leaves
        // only this helper, not the calling test.
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].text, text);
        EXPECT_TRUE(fake.boxes[0].hasPath);
        EXPECT_EQ(fake.boxes[0].path, path);
        EXPECT_EQ(fake.boxes[0].reason, reason);
        // Emptied so that the next refusal in the same test again starts from zero boxes.
        fake.boxes.clear();
    }
};

// Refusals by size come first, then a path that does not exist and one that is a directory. Both
// of the latter give code 0x00000100, and only the reason tells them apart.
TEST_F(ReportDetailTest, OpenRefusalsNameTheFileAndWhy)
{
    SlotTable other;
    memset(&other, 0, sizeof other);
    // The first two sizes get the general reason. 26,640 keeps the same box text but is recognised
    // as a quest file, and 462,864, which is 16 bytes more than a save, has an error code of its
    // own.
    const struct {
        size_t size;
        const char* text;
        const char* reason;
    } sizes[] = {
        {462847, "ErrorCode 0x00000300\n\nファイルサイズが違います。",
         "462,847 bytes; a save file has 462,848, encrypted save data 462,864"},
        {0, "ErrorCode 0x00000300\n\nファイルサイズが違います。",
         "0 bytes; a save file has 462,848, encrypted save data 462,864"},
        {26640, "ErrorCode 0x00000300\n\nファイルサイズが違います。",
         "26,640 bytes, the size of a quest file; a save file has 462,848"},
        {462864, "ErrorCode 0x00000200\n\n暗号化されたセーブデータには対応していません。",
         "462,864 bytes, the size of encrypted save data"},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size);
        std::string path = Path("sized.bin");
        // Every round reuses one path, so the write must replace the old content whole: the 0-byte
        // round follows one of 462,847 bytes.
        ASSERT_TRUE(WriteFileBytes(path, Bytes(c.size, 0x11)));
        EXPECT_EQ(OpenSaveFile(&fake.ui, &other, path.c_str()), 0);
        ExpectDetail(c.text, path, c.reason);
    }

    EXPECT_EQ(OpenSaveFile(&fake.ui, &other, Path("missing.bin").c_str()), 0);
    ExpectDetail("ErrorCode 0x00000100\n\nセーブデータが開けません。", Path("missing.bin"),
                 "No such file or directory");
    EXPECT_EQ(OpenSaveFile(&fake.ui, &other, dir.c_str()), 0);
    ExpectDetail("ErrorCode 0x00000100\n\nセーブデータが開けません。", dir, "a folder, not a file");
}

// Three operations refuse a file, each with its own error code: reading a file's info, importing
// and exporting.
TEST_F(ReportDetailTest, QuestFileRefusalsNameTheFileAndWhy)
{
    std::string shortQuest = Path("short.que");
    ASSERT_TRUE(WriteFileBytes(shortQuest, PatternQuest(1, 5, "x", kQuestFileSize - 1)));
    QuestFileInfo info;
    EXPECT_EQ(ReadQuestFileInfo(&fake.ui, shortQuest.c_str(), &info), 0);
    ExpectDetail("ErrorCode 0x00000D00\n\nファイルサイズが違います。", shortQuest,
                 "26,639 bytes; a quest file has 26,640");

    // Import takes its path from the fake's queue. Nothing was written under this name, so the
    // reason is the system's text for a missing file.
    QueueFile(&fake, Path("none.que"));
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
    ExpectDetail("ErrorCode 0x00000C00\n\nクエストデータが開けません。", Path("none.que"), "No such file or directory");

    // Exporting onto the loaded save would overwrite it, so the path is refused, and the save is
    // compared afterwards.
    QueueFile(&fake, savePath);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);
    ExpectDetail("ErrorCode 0x00001200\n\nクエストデータが開けません。", savePath, "the save file itself");
    ExpectSaveUnchanged();
}

TEST_F(ReportDetailTest, ReadQuestFileInfoGivesWhatImportWouldAsk)
{
    std::string path = Path("q.que");
    // 65535 is the largest number 16 bits can hold and would read back as -1 if taken as signed.
    // The literal is split before the last e because e is a hex digit and would otherwise extend
    // the \xA9 escape.
    ASSERT_TRUE(WriteFileBytes(path, PatternQuest(3, 65535,
                                                  "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                                  "e")));
    QuestFileInfo info;
    ASSERT_EQ(ReadQuestFileInfo(&fake.ui, path.c_str(), &info), 1);
    EXPECT_EQ(info.number, 65535);
    EXPECT_STREQ(info.rawName, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                               "e");
    // Reading the info puts no question to the user, unlike an import.
    EXPECT_TRUE(fake.boxes.empty());
}

// The box says only which slot; the detail names the save file, whose slot table the number was found in, and
// the number itself.
TEST_F(ReportDetailTest, DuplicateNamesTheSaveFileTheSlotAndTheQuest)
{
    // The holder lies after the target in the first two cases and before it in the third, so a
    // search that stops at the target slot would be caught.
    const struct {
        int target;
        int holder;
    } cases[] = {{2, 4}, {1, 6}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("into slot " + std::to_string(c.target));
        // Slots count from 1 and the array from 0: holder 4 has kFixtureNumbers[3].
        int number = kFixtureNumbers[c.holder - 1];
        std::string quest = Path("dup.que");
        ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(1, (uint16_t)number, "q")));
        QueueFile(&fake, quest);
        // No answer is queued: the duplicate is refused before any question, and ExpectDetail
        // accepts just the one box.
        EXPECT_EQ(ImportQuest(&fake.ui, &table, c.target), 0);
        ExpectDetail("ErrorCode 0x02000000\n\nNo." + std::to_string(c.holder) + "とクエスト番号が重複しています。",
                     savePath, "slot " + std::to_string(c.holder) + " already holds quest " + std::to_string(number));
    }
    ExpectSaveUnchanged();
}

// The window's question is still the code page 932 text (Hangul as blanks); beside it comes what it is about,
// the name as stored.
TEST_F(ReportDetailTest, QuestionsCarryWhatTheyAskAbout)
{
    std::string path = Path("q.que");
    // Three Hangul syllables of three bytes each, then a space and name. Each syllable becomes one
    // blank, which with the real space gives the four blanks in the question's text.
    ASSERT_TRUE(WriteFileBytes(path, PatternQuest(3, 4321, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 name")));
    QueueFile(&fake, path);
    // Declining makes the call return 0, as an error does, and must leave the save untouched.
    QueueAnswer(&fake, false);
    EXPECT_EQ(ImportQuest(&fake.ui, &table, 3), 0);
    QueueAnswer(&fake, false);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 5), 0);

    std::vector<FakeBox> questions = Questions(&fake);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "クエスト番号：4321\nクエスト名：    name\n\nこのクエストを書き込みますか？");
    EXPECT_EQ(questions[0].subject.kind, kQuestionWrite);
    EXPECT_EQ(questions[0].subject.slot, 3);
    EXPECT_EQ(questions[0].subject.number, 4321);
    EXPECT_EQ(questions[0].subjectName, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 name");
    EXPECT_EQ(questions[1].subject.kind, kQuestionDelete);
    EXPECT_EQ(questions[1].subject.slot, 5);
    // Slot 5 is index 4 in the fixture's arrays.
    EXPECT_EQ(questions[1].subject.number, kFixtureNumbers[4]);
    EXPECT_EQ(questions[1].subjectName, kFixtureNames[4]);
    ExpectSaveUnchanged();
}

// The command line's load: the same table as the window's but for the display names, which stay empty.
TEST_F(ReportDetailTest, OpenWithoutDisplayNamesDiffersOnlyInThem)
{
    SlotTable full, bare;
    memset(&full, 0, sizeof full);
    // Filled with 0x5A rather than zeros, so a display name the load merely left alone would not
    // pass as empty.
    memset(&bare, 0x5A, sizeof bare);
    ASSERT_EQ(OpenSaveFile(&fake.ui, &full, savePath.c_str()), 1);
    ASSERT_EQ(OpenSaveFileWithoutDisplayNames(&fake.ui, &bare, savePath.c_str()), 1);
    EXPECT_EQ(bare.loaded, 1);
    EXPECT_STREQ(bare.savePath, full.savePath);
    for (int i = 0; i < kSlotCount; i++) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(bare.slots[i].number, full.slots[i].number);
        // Compares the whole field, including the bytes after the name's terminator.
        EXPECT_EQ(memcmp(bare.slots[i].rawName, full.slots[i].rawName, kRawNameSize), 0);
        EXPECT_STREQ(bare.slots[i].numberText, full.slots[i].numberText);
        EXPECT_STREQ(bare.slots[i].displayName, "");
        // A slot without a name has an empty display name in the full load too, so only named
        // slots can show the difference.
        if (kFixtureNames[i][0]) {
            EXPECT_STRNE(full.slots[i].displayName, "");
        }
    }
}

} // namespace
