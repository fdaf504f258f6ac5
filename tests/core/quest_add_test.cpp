// Adding several quest files at once: the slots the core chooses, the one question, the one write with its one
// backup, and every refusal, after which the save file and its folder are byte for byte as they were.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "messages.h"
#include "ops/quest_add.h"
#include "save_fixture.h"

namespace
{

// Tests the adding of quest files against a save file on disk and a fake user interface that
// records the boxes shown. A test offers files, queues an answer and then calls the add; the
// answer must be queued first, since the question comes up inside the call. The bytes in save are
// the model: a test edits them to what the file should now hold, or leaves them alone after a
// refusal, and compares.
const int kEmptySlots[] = {2, 4, 5};

// The fixture's save with slots 2, 4 and 5 empty: number 0 and no name, the rest of each slot its pattern.
class AddTest : public SaveFileTest
{
  protected:
    // The base SetUp comes first, as it fills the save edited here. The table is loaded last:
    // without that it would still hold the old numbers of slots 2, 4 and 5, and the add would find
    // no room.
    void SetUp() override
    {
        SaveFileTest::SetUp();
        for (int slot : kEmptySlots) PutSlotQuest(&save, slot, 0, "");
        WriteSave();
        LoadTable();
    }

    // Writes the quest files into the test's folder; gives their paths in the order given.
    std::vector<std::string> Offer(const std::vector<std::pair<std::string, Bytes>>& files)
    {
        std::vector<std::string> paths;
        for (const auto& file : files) {
            std::string path = Path(file.first);
            // A file offered with no bytes is only named, not written, so a case can give a
            // missing file, a folder or the save file itself.
            if (!file.second.empty()) {
                EXPECT_TRUE(WriteFileBytes(path, file.second));
            }
            paths.push_back(path);
        }
        return paths;
    }

    int Add(const std::vector<std::string>& paths, SaveBackup backup = kKeepSaveBackup)
    {
        std::vector<const char*> each;
        for (const std::string& path : paths) each.push_back(path.c_str());
        return AddQuests(&fake.ui, &table, each.data(), (int)each.size(), backup);
    }
};

TEST(ChooseEmptySlots, TheEmptySlotsInSlotOrder)
{
    SlotTable table;
    memset(&table, 0, sizeof table);
    const int numbers[kSlotCount] = {0, 7, 0, 0, 9, 0};
    for (int slot = 1; slot <= kSlotCount; slot++) table.slots[slot - 1].number = numbers[slot - 1];
    int slots[kSlotCount];
    ASSERT_EQ(ChooseEmptySlots(&table, slots), 4);
    // The zeros stand at indexes 0, 2, 3 and 5, and slots count from 1. Only the first four
    // entries are compared, as the result says how many were filled.
    EXPECT_EQ(std::vector<int>(slots, slots + 4), (std::vector<int>{1, 3, 4, 6}));
    for (int slot = 1; slot <= kSlotCount; slot++) table.slots[slot - 1].number = slot;
    EXPECT_EQ(ChooseEmptySlots(&table, slots), 0);
}

TEST_F(AddTest, WritesTheFilesInTheOrderGivenIntoTheEmptySlotsInOrderAfterOneQuestion)
{
    Bytes a = PatternQuest(11, 2101, "first"), b = PatternQuest(12, 2102, "second"),
          c = PatternQuest(13, 2103, "third");
    // The list is in order neither by file name nor by quest number: 2103, 2101, 2102. A core that
    // sorted by either would put "first" into slot 2, where "third" belongs.
    std::vector<std::string> paths = Offer({{"c.que", c}, {"a.que", a}, {"b.que", b}});
    const Bytes original = save;
    QueueAnswer(&fake, true);
    ASSERT_EQ(Add(paths), 1);

    ASSERT_EQ(fake.boxes.size(), 1u) << "one question and no other box";
    const FakeBox& question = fake.boxes[0];
    EXPECT_EQ(question.kind, kFakeQuestionBox);
    EXPECT_EQ(question.text, "スロット2：クエスト番号2103　third（空きスロットへ）\n"
                             "スロット4：クエスト番号2101　first（空きスロットへ）\n"
                             "スロット5：クエスト番号2102　second（空きスロットへ）\n"
                             "\n"
                             "クエストを書き込みますか？");
    EXPECT_EQ(question.caption, "確認");
    EXPECT_EQ(question.owner, &owner);
    EXPECT_EQ(question.subject.kind, kQuestionAdd);
    EXPECT_EQ(question.subject.changeCount, 3);
    ASSERT_EQ(question.changes.size(), 3u);
    const char* names[] = {"third", "first", "second"};
    const int numbers[] = {2103, 2101, 2102};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(question.changes[i].slot, kEmptySlots[i]);
        EXPECT_EQ(question.changes[i].number, numbers[i]);
        EXPECT_EQ(question.changes[i].name, names[i]);
        EXPECT_EQ(question.changes[i].replacedNumber, 0);
        EXPECT_EQ(question.changes[i].replacedName, "");
    }

    // Exactly the three slots, and one backup: the save as it was before them all.
    const Bytes* quests[] = {&c, &a, &b};
    for (int i = 0; i < 3; i++)
        std::copy(quests[i]->begin(), quests[i]->end(), save.begin() + SlotStart(kEmptySlots[i]));
    ExpectSaveUnchanged();
    // With a backup for each slot written, the last one would already hold the first two quests.
    EXPECT_TRUE(FileBytes(savePath + ".bak") == original);
    EXPECT_EQ(fake.backupPath, savePath + ".bak");
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.que", "b.que", "c.que", "save.bin", "save.bin.bak"}));
    EXPECT_TRUE(FileBytes(paths[0]) == c) << "a quest file changed";
}

// The same file is offered twice to one save. A No must leave nothing to undo, so the second call
// can use the same table and still find slot 2 empty.
TEST_F(AddTest, AnsweredNoOrWithoutABackup)
{
    std::vector<std::string> paths = Offer({{"a.que", PatternQuest(11, 2101, "a")}});
    QueueAnswer(&fake, false);
    EXPECT_EQ(Add(paths), 0);
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.que", "save.bin"}));
    EXPECT_TRUE(ErrorBoxes(&fake).empty());

    QueueAnswer(&fake, true);
    EXPECT_EQ(Add(paths, kNoSaveBackup), 1);
    // The temporary from FileBytes lives until the end of the statement, long enough for the copy.
    std::copy_n(FileBytes(paths[0]).begin(), kSlotSize, save.begin() + SlotStart(2));
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.que", "save.bin"}));
    EXPECT_EQ(fake.backupPath, "") << "no backup was made, so none is told";
}

TEST_F(AddTest, RefusalsComeBeforeAnyQuestionAndLeaveTheSaveAndTheFolderAsTheyWere)
{
    mkdir(Path("folder.que").c_str(), 0755);
    // An older backup with known bytes is put there so that a refused add that replaced or removed
    // it would be seen.
    ASSERT_TRUE(WriteFileBytes(savePath + ".bak", Bytes(kSaveFileSize, 0x42)));
    const Bytes q1 = PatternQuest(1, 301, "one"), q2 = PatternQuest(2, 302, "two");
    char heldBy3[kErrorTextSize];
    snprintf(heldBy3, sizeof heldBy3, kSentenceDuplicateFormat, 3);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> files; // no bytes: the name is given as it is
        uint32_t code;
        std::string sentence;
        int questFile; // the file named, from 1; 0 names the save file
        int holdingSlot;
    };
    // Some cases break two rules and so fix which one is told. Seven files are more than the six
    // slots, so the count is refused although the first file is missing. Four files exceed the
    // three empty slots but not the six, so a number already held is told before the count.
    // kFixtureNumbers counts from 0: its index 2 is the number of slot 3, which the set-up left
    // filled.
    const Case cases[] = {
        {"four files for three empty slots",
         {{"a.que", q1}, {"b.que", q2}, {"c.que", PatternQuest(3, 303, "")}, {"d.que", PatternQuest(4, 304, "")}},
         kErrorAddTooMany,
         "クエストデータが4個ありますが、空きスロットは3個です。",
         0,
         0},
        {"seven files, before any is read",
         {{"missing.que", {}}, {"a.que", q1}, {"b.que", q2}, {"c.que", PatternQuest(3, 303, "")},
          {"d.que", PatternQuest(4, 304, "")}, {"e.que", PatternQuest(5, 305, "")}, {"f.que", PatternQuest(6, 306, "")}},
         kErrorAddTooMany,
         "クエストデータが7個ありますが、空きスロットは3個です。",
         0,
         0},
        {"four files for three empty slots, the second's number held by slot 3: the slot is said, not the count",
         {{"a.que", q1}, {"b.que", PatternQuest(2, kFixtureNumbers[2], "dup")}, {"c.que", PatternQuest(3, 303, "")},
          {"d.que", PatternQuest(4, 304, "")}},
         kErrorAddNumberHeld,
         heldBy3,
         2,
         3},
        {"the second missing",
         {{"a.que", q1}, {"missing.que", {}}},
         kErrorQuestOpenTest,
         kSentenceQuestCannotOpen,
         2,
         0},
        {"a folder", {{"folder.que", {}}}, kErrorQuestOpenTest, kSentenceQuestCannotOpen, 1, 0},
        {"the third one byte short",
         {{"a.que", q1}, {"b.que", q2}, {"c.que", PatternQuest(3, 303, "c", kQuestFileSize - 1)}},
         kErrorQuestWrongSize,
         kSentenceWrongSize,
         3,
         0},
        {"one byte long",
         {{"a.que", PatternQuest(3, 303, "c", kQuestFileSize + 1)}},
         kErrorQuestWrongSize,
         kSentenceWrongSize,
         1,
         0},
        {"the save file itself", {{"save.bin", {}}}, kErrorQuestWrongSize, kSentenceWrongSize, 1, 0},
        {"the second of quest number 0",
         {{"a.que", q1}, {"b.que", PatternQuest(2, 0, "zero")}},
         kErrorAddNumberZero,
         kSentenceAddNumberZero,
         2,
         0},
        {"a number that slot 3 holds",
         {{"a.que", q1}, {"b.que", PatternQuest(2, kFixtureNumbers[2], "dup")}},
         kErrorAddNumberHeld,
         heldBy3,
         2,
         3},
        {"the third with the first's number",
         {{"a.que", q1}, {"b.que", q2}, {"c.que", PatternQuest(3, 301, "again")}},
         kErrorAddNumberTwice,
         kSentenceAddNumberTwice,
         3,
         0},
        {"the same file twice", {{"a.que", q1}, {"a.que", q1}}, kErrorAddNumberTwice, kSentenceAddNumberTwice, 2, 0},
        {"a copy of the first under another name",
         {{"a.que", q1}, {"copy.que", q1}},
         kErrorAddNumberTwice,
         kSentenceAddNumberTwice,
         2,
         0},
    };
    const Bytes backup = FileBytes(savePath + ".bak");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.boxes.clear();
        std::vector<std::string> paths = Offer(c.files);
        // Listed after the offered files are written, so any later difference comes from the add.
        std::vector<std::string> before = ListFolder(dir);
        // A Yes is waiting so that a question asked by mistake would lead to a write, which the
        // checks below would catch.
        QueueAnswer(&fake, true);
        EXPECT_EQ(Add(paths), 0);
        char text[kErrorTextSize];
        FormatErrorText(text, sizeof text, c.code, c.sentence.c_str());
        ASSERT_EQ(fake.boxes.size(), 1u) << "no question, one error box";
        const FakeBox& box = fake.boxes[0];
        EXPECT_EQ(box.kind, kFakeErrorBox);
        EXPECT_EQ(box.text, text);
        // questFile counts from 1: a 2 means paths[1]. With 0 the number of files is at fault, so
        // the box names the save file.
        EXPECT_EQ(box.path, c.questFile ? paths[c.questFile - 1] : savePath);
        EXPECT_EQ(box.questFile, c.questFile);
        EXPECT_EQ(box.holdingSlot, c.holdingSlot);
        EXPECT_NE(box.reason, "") << "the reason says why";
        ExpectSaveUnchanged();
        EXPECT_TRUE(FileBytes(savePath + ".bak") == backup);
        EXPECT_EQ(ListFolder(dir), before);
        // A refusal leaves the Yes unused; still in the queue, it would answer a question in the
        // next case.
        fake.yesAnswers.clear();
        // The offered files go, so that the next case finds only its own. The save file and the
        // folder must be passed over, as remove would delete them too. For a missing name remove
        // just fails, which does no harm.
        for (const std::string& path : paths)
            if (path != savePath && path != Path("folder.que")) remove(path.c_str());
    }
}

// The table is what the question was asked about: a slot that another program filled since, or a number it put
// into a slot not written, refuses the whole add with the changed-save code, and nothing is written.
TEST_F(AddTest, SaveChangedSinceItWasReadIsNotWritten)
{
    std::vector<std::string> paths =
        Offer({{"a.que", PatternQuest(11, 2101, "a")}, {"b.que", PatternQuest(12, 2102, "b")}});
    // Slot 4 is empty in the table and would take b.que. Slot 1 is not to be written, but its new
    // number 2102 is that of b.que. The first is a target lost since the table was read, the
    // second a duplicate made since.
    for (int changed : {4, 1}) {
        SCOPED_TRACE("slot " + std::to_string(changed));
        fake.boxes.clear();
        Bytes now = save;
        PutSlotQuest(&now, changed, 2102, "from another program");
        ASSERT_TRUE(WriteFileBytes(savePath, now));
        QueueAnswer(&fake, true);
        EXPECT_EQ(Add(paths), 0);
        ASSERT_EQ(ErrorBoxes(&fake).size(), 1u);
        EXPECT_EQ(ErrorBoxes(&fake)[0].text, "ErrorCode 0x03000000\n\n" + std::string(kSentenceSaveChanged));
        EXPECT_TRUE(FileBytes(savePath) == now);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.que", "b.que", "save.bin"}));
    }
}

#ifndef __EMSCRIPTEN__
// A save file that is a link is replaced where the link points, and its backup is kept beside that file: the
// path told is where it is.
TEST_F(AddTest, BackupOfALinkedSaveIsBesideItsTarget)
{
    std::string real = Path("real");
    ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
    std::string target = JoinPath(real, "save.bin");
    // The save moves into the folder and a link takes its place, so the table's path, itself
    // unchanged, now leads through the link.
    ASSERT_EQ(rename(savePath.c_str(), target.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), savePath.c_str()), 0);
    std::vector<std::string> paths = Offer({{"a.que", PatternQuest(11, 2101, "a")}});
    QueueAnswer(&fake, true);
    ASSERT_EQ(Add(paths), 1);
    // The backup path is told with links resolved, and the test folder's own path may hold some,
    // so the target is resolved too. Given NULL, realpath allocates its result, hence the free.
    char* resolved = realpath(target.c_str(), NULL);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(fake.backupPath, std::string(resolved) + ".bak");
    free(resolved);
    EXPECT_TRUE(FileBytes(target + ".bak") == save);
    EXPECT_FALSE(FileExists(savePath + ".bak"));
}
#endif

} // namespace
