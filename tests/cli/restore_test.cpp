// `sorvane restore` as a user runs it: twice is where it started, byte for byte; every refusal changes nothing in
// the folder (the save, its backup and the listing); the question names every slot that differs.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

typedef std::map<std::string, Bytes> FolderState;

FolderState Snapshot(const std::string& folder)
{
    FolderState state;
    for (const std::string& name : FolderNames(folder)) state[name] = FileBytes(JoinPath(folder, name));
    return state;
}

// The backup: the standard save with slot 2 holding a quest and slot 4 emptied, and a byte outside the slots.
Bytes OtherVersion(const Bytes& save)
{
    Bytes backup = save;
    PutSlotQuest(&backup, 2, 4242, "昔のクエスト");
    PutSlotQuest(&backup, 4, 0, "");
    backup[0x100] ^= 0xFF;
    return backup;
}

TEST(Restore, TwiceIsWhereItStartedByteForByte)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin"), backup = folder.Path("save.bin.bak");
    Bytes now = MakeSave(kStandardSlots), back = OtherVersion(now);
    WriteFileBytes(save, now);
    WriteFileBytes(backup, back);
    const FolderState before = Snapshot(folder.path);

    RunResult first = RunSorvane({"restore", save, "--yes"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, save + " restored from its backup\nbackup: " + backup + "\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Snapshot(folder.path), (FolderState{{"save.bin", back}, {"save.bin.bak", now}}));

    RunResult second = RunSorvane({"restore", save, "-y"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Snapshot(folder.path), before);
}

// The question names slot, quest now and quest it gets back, for every slot that differs and no other; No keeps
// everything as it was.
// A backup that is no regular file, a FIFO that no program writes or a link to a device that never ends, is never
// read: the restore refuses it at once, saying what it is, and nothing changes.
TEST(Restore, ABackupThatIsNoRegularFileIsRefusedAtOnce)
{
    if (UnderWine()) GTEST_SKIP() << "POSIX special files";
    const struct {
        const char* what;
        const char* linkTo; // null: a FIFO
        const char* kind;
    } cases[] = {
        {"a FIFO", nullptr, "a FIFO"},
        {"a link to /dev/zero", "/dev/zero", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string save = folder.Path("save.bin"), backup = folder.Path("save.bin.bak");
        Bytes now = MakeSave(kStandardSlots);
        WriteFileBytes(save, now);
        ASSERT_EQ(c.linkTo ? symlink(c.linkTo, backup.c_str()) : mkfifo(backup.c_str(), 0600), 0);
        RunResult run = RunSorvaneStoppedIfStuck({"restore", save, "--yes"});
        EXPECT_EQ(run.status, 1) << "a status of -1: the restore did not end, and was stopped";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "sorvane: " + backup + ": ErrorCode 0x05000007: The backup (.bak) cannot be opened. "
                           "(save.bin.bak is not a regular file: " + c.kind + ")\n");
        EXPECT_TRUE(FileBytes(save) == now);
        EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin", "save.bin.bak"}));
        struct stat info;
        ASSERT_EQ(lstat(backup.c_str(), &info), 0);
        EXPECT_TRUE(c.linkTo ? S_ISLNK(info.st_mode) : S_ISFIFO(info.st_mode)) << "the backup itself changed";
    }
}

TEST(Restore, TheQuestionNamesEverySlotThatDiffers)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes now = MakeSave(kStandardSlots), back = OtherVersion(now);
    WriteFileBytes(save, now);
    WriteFileBytes(folder.Path("save.bin.bak"), back);
    const FolderState before = Snapshot(folder.path);

    RunResult run = RunSorvaneOnTerminal({"restore", save}, "n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Slot 2: (empty), back to quest 4242 昔のクエスト\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Slot 4: quest 7 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", back to (empty)\n"), std::string::npos) << run.out;
    for (int slot : {1, 3, 5, 6}) EXPECT_EQ(run.out.find("Slot " + std::to_string(slot) + ":"), std::string::npos);
    EXPECT_NE(run.out.find("answered No"), std::string::npos) << run.out;
    EXPECT_EQ(Snapshot(folder.path), before);

    RunResult yes = RunSorvaneOnTerminal({"restore", save}, "y");
    EXPECT_EQ(yes.status, 0) << yes.out;
    EXPECT_EQ(FileBytes(save), back);
}

struct Refusal {
    const char* what;
    const char* code;
    const char* reason;
    Bytes backup; // written as save.bin.bak unless empty
    bool backupIsFolder;
};

TEST(Restore, EveryRefusalChangesNothing)
{
    Bytes now = MakeSave(kStandardSlots);
    const Refusal cases[] = {
        {"no backup", "0x05000002", "there is no save.bin.bak to restore from", {}, false},
        {"a backup that is a folder", "0x05000003", "save.bin.bak is a folder, not a save file", {}, true},
        {"a backup one byte short", "0x05000004", "save.bin.bak is 462,847 bytes", Bytes(now.begin(), now.end() - 1),
         false},
        {"a backup of a quest file's size", "0x05000004", "save.bin.bak is 26,640 bytes", PatternQuest(3, 77, "q"),
         false},
        {"an encrypted backup", "0x05000005", "save.bin.bak is 462,864 bytes, the size of encrypted save data",
         PatternSave(kEncryptedSaveSize), false},
        {"the same bytes", "0x05000006", "nothing to restore: save.bin.bak holds the same bytes as save.bin", now,
         false},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string save = folder.Path("save.bin"), backup = folder.Path("save.bin.bak");
        WriteFileBytes(save, now);
        if (!c.backup.empty()) WriteFileBytes(backup, c.backup);
        if (c.backupIsFolder) std::filesystem::create_directory(backup);
        const FolderState before = Snapshot(folder.path);
        RunResult run = RunSorvane({"restore", save, "--yes"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(backup + ": ErrorCode " + c.code + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(folder.path), before);
        EXPECT_EQ(std::filesystem::is_directory(backup), c.backupIsFolder);
    }
}

// Where the folder takes no new file the writes keep no backup: the refusal says so.
TEST(Restore, InAFolderThatTakesNoNewFileThereIsNoBackup)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes now = MakeSave(kStandardSlots);
    WriteFileBytes(save, now);
    NoNewFiles guard(folder.path);
    if (!guard.made) GTEST_SKIP() << "this system gives no folder that takes no new file";
    RunResult run = RunSorvane({"restore", save, "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ErrorCode 0x05000002"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in a folder that takes no new file writes keep no backup"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(folder.path), (FolderState{{"save.bin", now}}));
}

TEST(Restore, WrongUsageIsStatusTwo)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"restore"}, {"restore", "a.bin", "b.bin"}, {"restore", "a.bin", "-f"}}) {
        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
    RunResult help = RunSorvane({"help", "restore"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("restore SAVE [-y|--yes]"), std::string::npos) << help.out;
    EXPECT_NE(RunSorvane({"--help"}).out.find("  restore   "), std::string::npos);
}

} // namespace

namespace
{

// What a killed or failed write of the save may leave beside it, under the names the file layer makes there: hidden
// with a leading "." outside Windows.
std::string Hidden(const std::string& name) { return (UnderWine() ? "" : ".") + name; }

// The next write of the save, holding its lock, removes those leftovers and nothing else, and first finishes a
// restore that was killed once the backup had moved over the save.
TEST(Restore, TheNextWriteFinishesAKilledRestoreAndRemovesLeftovers)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes now = MakeSave(kStandardSlots), back = OtherVersion(now);
    WriteFileBytes(save, back);
    WriteFileBytes(folder.Path(Hidden("save.bin.restoring.tmp")), now);
    WriteFileBytes(folder.Path(Hidden("save.bin.a1b2c3.tmp")), Bytes(100, 1));
    WriteFileBytes(folder.Path(Hidden("save.bin.bak.zz9y8x.tmp")), Bytes(100, 2));
    WriteFileBytes(folder.Path("notes.a1b2c3.tmp"), Bytes(100, 3));
    if (UnderWine()) WriteFileBytes(folder.Path("save.bin.lock"), Bytes());

    RunResult run = RunSorvane({"clear", save, "1", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    Bytes cleared = back;
    std::fill(cleared.begin() + SlotStart(1), cleared.begin() + SlotStart(1) + kSlotSize - 1, 0);
    // The finished restore put the save as it was in the backup's place, which the clear's own backup then takes.
    EXPECT_EQ(Snapshot(folder.path),
              (FolderState{{"save.bin", cleared}, {"save.bin.bak", back}, {"notes.a1b2c3.tmp", Bytes(100, 3)}}));
}

// A restore run again after one killed between its moves finishes that one, without asking again.
TEST(Restore, RunAgainAfterAKillBetweenItsMovesFinishesIt)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes now = MakeSave(kStandardSlots), back = OtherVersion(now);
    WriteFileBytes(save, back);
    WriteFileBytes(folder.Path(Hidden("save.bin.restoring.tmp")), now);
    RunResult run = RunSorvane({"restore", save});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, save + " restored: an interrupted restore was finished\nbackup: " + save + ".bak\n");
    EXPECT_EQ(Snapshot(folder.path), (FolderState{{"save.bin", back}, {"save.bin.bak", now}}));
}

} // namespace
