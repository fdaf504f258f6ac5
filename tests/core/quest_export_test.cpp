// Exporting a slot to a quest file: the dialog asked for, the file written, and every way it is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace {

// Runs ExportQuest and ExportQuests against a scripted user interface and a real folder, then
// compares the files on disk with the fixture's in-memory save. The single-slot tests first queue
// a file or a cancel on fake, because the save dialog takes its answer from there, and then check
// the result, the recorded dialogs and boxes, and the bytes written. The two error texts tell
// which side failed: the save that could not be read or the quest file that could not be written.
const char kSaveCannotOpenError[] = "ErrorCode 0x00001100\n\nセーブデータが開けません。";
const char kQuestCannotOpenError[] = "ErrorCode 0x00001200\n\nクエストデータが開けません。";

class ExportTest : public SaveFileTest {};

TEST_F(ExportTest, WritesTheSlotImageOfEverySlot)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        std::string quest = Path("slot" + std::to_string(slot) + ".que");
        QueueFile(&fake, quest);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, slot), 1);
        EXPECT_TRUE(FileBytes(quest) == SlotImage(save, slot));
    }
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(fake.unscripted, 0);
    ExpectSaveUnchanged();
}

TEST_F(ExportTest, AsksWithTheSaveDialog)
{
    QueueFile(&fake, Path("a.que"));
    // The second call is there only to show where its dialog opens, so it is cancelled; a cancel
    // returns 0.
    QueueCancel(&fake);
    ASSERT_EQ(ExportQuest(&fake.ui, &table, 3), 1);
    ASSERT_EQ(ExportQuest(&fake.ui, &table, 3), 0);
    ASSERT_EQ(fake.dialogs.size(), 2u);
    const FakeFileDialog& dialog = fake.dialogs[0];
    EXPECT_EQ(dialog.kind, kSaveFileDialog);
    EXPECT_EQ(dialog.title, "名前を付けて保存");
    // The same title as explicit code page 932 bytes. If the literals were compiled in another
    // encoding, the comparison above could still pass, because both sides would be wrong alike;
    // this one would not.
    EXPECT_EQ(dialog.title, "\x96\xBC\x91\x4F\x82\xF0\x95\x74\x82\xAF\x82\xC4\x95\xDB\x91\xB6");
    const char filter[] = "クエストデータ(*.que)\0*.que\0";
    // The filter holds several zero-terminated parts, so its length is passed: built from the
    // pointer alone, the string would end at the first zero. sizeof also counts the literal's own
    // terminator, which gives the double zero that ends the list.
    EXPECT_EQ(dialog.filter, std::string(filter, sizeof filter));
    EXPECT_EQ(dialog.defaultExtension, "que");
    EXPECT_EQ(dialog.flags, (uint32_t)(kDialogOverwritePrompt | kDialogHideReadOnly));
    EXPECT_EQ(dialog.path, fake.ui.exportPath);
    EXPECT_EQ(dialog.fileTitle, fake.ui.exportTitle);
    EXPECT_EQ(dialog.platformBlock, nullptr);  // a fresh parameter block for every quest dialog
    EXPECT_EQ(dialog.owner, &owner);
    EXPECT_EQ(dialog.startPath, "");
    // The buffer is never cleared: the next dialog opens on the last choice.
    EXPECT_EQ(fake.dialogs[1].startPath, Path("a.que"));
}

TEST_F(ExportTest, CancelWritesNothing)
{
    QueueCancel(&fake);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);
    EXPECT_EQ(fake.dialogs.size(), 1u);
    // Cancel and failure both return 0; the empty box list is what tells them apart.
    EXPECT_TRUE(fake.boxes.empty());
    ExpectSaveUnchanged();
}

TEST_F(ExportTest, SlotOutOfRangeAsksNothing)
{
    // The nearest numbers outside 1 to 6, and a negative one.
    for (int slot : {0, 7, -1}) {
        // A choice is queued although no dialog may come: if one did, the export would have a path
        // to write to, and the checks after the loop would notice.
        QueueFile(&fake, Path("x.que"));
        EXPECT_EQ(ExportQuest(&fake.ui, &table, slot), 0) << slot;
        fake.fileAnswers.clear();
    }
    EXPECT_TRUE(fake.dialogs.empty());
    EXPECT_FALSE(FileExists(Path("x.que")));
}

TEST_F(ExportTest, ReplacesAnExistingLongerFile)
{
    std::string quest = Path("old.que");
    ASSERT_TRUE(WriteFileBytes(quest, Bytes(40000, 0xEE)));
    chmod(quest.c_str(), 0640);
    QueueFile(&fake, quest);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 5), 1);
    EXPECT_TRUE(FileBytes(quest) == SlotImage(save, 5));
    // The replacement keeps the former file's mode, and nothing else is left in the folder.
    struct stat info;
    ASSERT_EQ(stat(quest.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"old.que", "save.bin"}));
}

// A link is followed: the file it names gets the quest, and the link stays a link.
TEST_F(ExportTest, ThroughALink)
{
    std::string real = Path("real.que");
    ASSERT_TRUE(WriteFileBytes(real, Bytes(10, 1)));
    ASSERT_EQ(symlink(real.c_str(), Path("link.que").c_str()), 0);
    QueueFile(&fake, Path("link.que"));
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 1);
    EXPECT_TRUE(FileBytes(real) == SlotImage(save, 1));
    struct stat info;
    ASSERT_EQ(lstat(Path("link.que").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// Files left beside a quest file by a killed run are no obstacle, are not taken for it, and go once it is written.
TEST_F(ExportTest, LeftoversOfAKilledRunAreNoObstacle)
{
    ASSERT_TRUE(WriteFileBytes(Path(".out.que.aaaaaa.tmp"), Bytes(5, 5)));
    QueueFile(&fake, Path("out.que"));
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 3), 1);
    EXPECT_TRUE(FileBytes(Path("out.que")) == SlotImage(save, 3));
    // Once the quest file is written, what the killed run left beside it goes.
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"out.que", "save.bin"}));
}

TEST_F(ExportTest, SeveralQuestFilesAtOnce)
{
    ASSERT_TRUE(WriteFileBytes(Path("three.que"), Bytes(40000, 0xEE)));
    std::string one = Path("one.que"), three = Path("three.que"), six = Path("six.que");
    const char* paths[kSlotCount] = {one.c_str(), NULL, three.c_str(), NULL, NULL, six.c_str()};
    int failedSlot = -1;
    EXPECT_EQ(ExportQuests(&fake.ui, &table, paths, &failedSlot), 1);
    EXPECT_EQ(failedSlot, 0);
    EXPECT_TRUE(FileBytes(one) == SlotImage(save, 1));
    EXPECT_TRUE(FileBytes(three) == SlotImage(save, 3));
    EXPECT_TRUE(FileBytes(six) == SlotImage(save, 6));
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"one.que", "save.bin", "six.que", "three.que"}));
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_TRUE(fake.dialogs.empty());
}

// One target that cannot be written, or the save file itself among them: none is written, that one is named.
TEST_F(ExportTest, SeveralQuestFilesAllOrNone)
{
    mkdir(Path("folder.que").c_str(), 0755);
    ASSERT_TRUE(WriteFileBytes(Path("one.que"), Bytes(40000, 0xEE)));
    std::string one = Path("one.que"), folder = Path("folder.que"), two = Path("two.que");
    const struct {
        const char* bad;
        int slot;
    } cases[] = {{folder.c_str(), 4}, {savePath.c_str(), 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        fake.boxes.clear();
        const char* paths[kSlotCount] = {one.c_str(), two.c_str(), NULL, NULL, NULL, NULL};
        paths[c.slot - 1] = c.bad;
        std::vector<std::string> before = ListFolder(dir);
        int failedSlot = 0;
        EXPECT_EQ(ExportQuests(&fake.ui, &table, paths, &failedSlot), 0);
        EXPECT_EQ(failedSlot, c.slot);
        ExpectOnlyError(kQuestCannotOpenError, "File Open Error!");
        EXPECT_EQ(ListFolder(dir), before);
        EXPECT_TRUE(FileBytes(one) == Bytes(40000, 0xEE));
        ExpectSaveUnchanged();
    }
}

// Nothing is created or changed when the slot cannot be read whole.
TEST_F(ExportTest, SaveThatCannotBeReadWhole)
{
    struct {
        const char* label;
        size_t saveSize;  // 0: no save file at all
        int slot;
    } cases[] = {
        {"save file missing", 0, 1},
        {"save shorter than slot 6", (size_t)SlotStart(6) + kSlotSize - 1, 6},
        {"save ends inside slot 2", (size_t)SlotStart(2) + 100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fake.boxes.clear();
        unlink(savePath.c_str());
        if (c.saveSize) {
            ASSERT_TRUE(WriteFileBytes(savePath, Bytes(save.begin(), save.begin() + c.saveSize)));
        }
        std::string existing = Path("existing.que");
        ASSERT_TRUE(WriteFileBytes(existing, Bytes(100, 0x42)));
        QueueFile(&fake, existing);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, c.slot), 0);
        ExpectOnlyError(kSaveCannotOpenError, "File Open Error!");
        EXPECT_TRUE(FileBytes(existing) == Bytes(100, 0x42));
    }
}

TEST_F(ExportTest, TargetThatCannotBeWritten)
{
    mkdir(Path("folder.que").c_str(), 0755);
    // A missing parent folder, a folder in place of a file, and an empty path.
    const std::string targets[] = {JoinPath(Path("no-folder"), "x.que"), Path("folder.que"), ""};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        fake.boxes.clear();
        QueueFile(&fake, target);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, 2), 0);
        ExpectOnlyError(kQuestCannotOpenError, "File Open Error!");
    }
    ExpectSaveUnchanged();
}

TEST_F(ExportTest, ReadOnlyTarget)
{
    if (geteuid() == 0 && !kFileModesBindRoot) GTEST_SKIP() << "root writes read-only files";
    std::string quest = Path("locked.que");
    ASSERT_TRUE(WriteFileBytes(quest, Bytes(10, 1)));
    chmod(quest.c_str(), 0444);
    QueueFile(&fake, quest);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 2), 0);
    ExpectOnlyError(kQuestCannotOpenError, "File Open Error!");
    EXPECT_TRUE(FileBytes(quest) == Bytes(10, 1));
}

TEST_F(ExportTest, UnreadableSave)
{
    if (geteuid() == 0 && !kFileModesBindRoot) GTEST_SKIP() << "root reads unreadable files";
    // Write permission without read permission: the save can be found but not read.
    chmod(savePath.c_str(), 0200);
    QueueFile(&fake, Path("x.que"));
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 2), 0);
    ExpectOnlyError(kSaveCannotOpenError, "File Open Error!");
    EXPECT_FALSE(FileExists(Path("x.que")));
    chmod(savePath.c_str(), 0644);
}

// "w+b" would empty the save file before a byte of the slot was written back.
TEST_F(ExportTest, SaveFileItselfIsRefused)
{
    // The folder must exist, or the path through "sub/.." would not resolve to the save.
    mkdir(Path("sub").c_str(), 0755);
    ASSERT_EQ(symlink(savePath.c_str(), Path("soft-link.bin").c_str()), 0);
    // Comparing path strings would catch only the first spelling; the others reach the same file
    // by dots, a doubled slash or a link.
    std::vector<std::string> spellings = {savePath, JoinPath(Path("sub"), "../save.bin"), dir + "/./save.bin",
                                          dir + "//save.bin", Path("soft-link.bin")};
    if (kFilesHaveHardLinks) {
        // A hard link has a path of its own and no link to resolve; only the file's identity, such
        // as device and inode, shows that it is the save.
        ASSERT_EQ(link(savePath.c_str(), Path("hard-link.bin").c_str()), 0);
        spellings.push_back(Path("hard-link.bin"));
    }
    for (const std::string& target : spellings) {
        SCOPED_TRACE(target);
        fake.boxes.clear();
        QueueFile(&fake, target);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, 4), 0);
        ExpectOnlyError(kQuestCannotOpenError, "File Open Error!");
        ExpectSaveUnchanged();
    }
}

// A quest file that does not exist yet is not the save file, even when the save's own folder is spelled oddly.
TEST_F(ExportTest, NewFileNextToTheSaveIsWritten)
{
    mkdir(Path("sub").c_str(), 0755);
    std::string quest = JoinPath(Path("sub"), "../save.que");
    QueueFile(&fake, quest);
    EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 1);
    EXPECT_TRUE(FileBytes(Path("save.que")) == SlotImage(save, 1));
}

}  // namespace
