// The whole-file write outside Windows with other programs and other users at work: a program looking for the save
// in a loop never misses it, the group and (where allowed) the owner are kept and the caller is told when not, and
// a backup that is a link of the save leaves nothing behind. The fresh-name maker's names fit their folder.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "fresh_name.h"
#include "platform/file_access.h"
#include "platform/file_read.h"
#include "temp_dir.h"
#include "write/staged_write.h"

namespace
{

class FileAccessPosixTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        save = JoinPath(dir, "save.bin");
        backup = save + ".bak";
        ASSERT_TRUE(WriteFileBytes(save, before));
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir, save, backup;
    const Bytes before = Bytes(20000, 0x5B), after = Bytes(30000, 0xA4);
};

// A second process looks for the save as fast as it can while it is written 30 times.
TEST_F(FileAccessPosixTest, LookerNeverMissesTheSave)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string stop = JoinPath(dir, "stop");
    pid_t looker = fork();
    if (looker == 0) {
        close(fds[0]);
        long counts[2] = {0, 0}; // looks, misses
        struct stat info;
        while (stat(stop.c_str(), &info) != 0) {
            counts[0]++;
            if (stat(save.c_str(), &info) != 0) counts[1]++;
        }
        _exit(write(fds[1], counts, sizeof counts) == (ssize_t)sizeof counts ? 0 : 1);
    }
    close(fds[1]);
    usleep(100000);
    for (int round = 0; round < 30; round++) {
        const Bytes& next = round % 2 ? before : after;
        FileWriteError error;
        ASSERT_EQ(ReplaceFileWhole(save.c_str(), next.data(), next.size(), round % 3 != 0, &error), 1)
            << "round " << round << ", errno " << error.systemError;
    }
    ASSERT_TRUE(WriteFileBytes(stop, Bytes(1, 0)));
    long counts[2] = {0, -1};
    ASSERT_EQ(read(fds[0], counts, sizeof counts), (ssize_t)sizeof counts);
    close(fds[0]);
    int status = 0;
    waitpid(looker, &status, 0);
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[1], 0) << "of " << counts[0] << " looks";
}

TEST_F(FileAccessPosixTest, BackupThatIsALinkOfTheSaveLeavesNothingBehind)
{
    ASSERT_EQ(link(save.c_str(), backup.c_str()), 0);
    FileWriteError error;
    ASSERT_EQ(ReplaceFileWhole(save.c_str(), after.data(), after.size(), 1, &error), 1);
    EXPECT_TRUE(FileBytes(save) == after);
    EXPECT_TRUE(FileBytes(backup) == before);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
}

// A save that is a link to a file in another folder: the file layer's answer before the write names the files
// the write then replaces and keeps, beside the link's target, and nothing goes beside the link.
TEST_F(FileAccessPosixTest, WritePlaceOfALinkIsWhereTheWriteGoes)
{
    std::string elsewhere = JoinPath(dir, "elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0777), 0);
    std::string real = JoinPath(elsewhere, "real.bin");
    ASSERT_TRUE(WriteFileBytes(real, before));
    std::string link = JoinPath(dir, "link.bin");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    char* canonical = realpath(real.c_str(), NULL);
    ASSERT_NE(canonical, nullptr);
    std::string target = canonical;
    free(canonical);

    WritePlace place;
    ASSERT_EQ(FindWritePlace(link.c_str(), &place), 1);
    EXPECT_EQ(std::string(place.target), target);
    EXPECT_EQ(std::string(place.backup), target + ".bak");
    EXPECT_EQ(place.folderTakesNewFile, 1);
    EXPECT_EQ(ListFolder(elsewhere), (std::vector<std::string>{"real.bin"})) << "the probe left a file";

    FileWriteError error;
    ASSERT_EQ(ReplaceFileWhole(link.c_str(), after.data(), after.size(), 1, &error), 1);
    EXPECT_TRUE(FileBytes(link) == after);
    EXPECT_TRUE(FileBytes(place.backup) == before);
    EXPECT_EQ(ListFolder(elsewhere), (std::vector<std::string>{"real.bin", "real.bin.bak"}));
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"elsewhere", "link.bin", "save.bin"}));
}

// Runs the write as another user in a child; gives the child's FileWriteError flags as "done,ownerNotKept".
std::string WriteAsUser(const std::string& save, const Bytes& data, uid_t uid, gid_t gid, bool member)
{
    int fds[2];
    if (pipe(fds) != 0) return "pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        gid_t groups[1] = {gid};
        int dropped = setgroups(member ? 1 : 0, groups) == 0 && setgid(member ? gid : 65534) == 0 && setuid(uid) == 0;
        char report[32] = "no user";
        if (dropped) {
            FileWriteError error;
            int done = ReplaceFileWhole(save.c_str(), data.data(), data.size(), 0, &error);
            snprintf(report, sizeof report, "%d,%d", done, error.ownerNotKept);
        }
        _exit(write(fds[1], report, strlen(report)) > 0 ? 0 : 1);
    }
    close(fds[1]);
    char report[32] = {0};
    ssize_t got = read(fds[0], report, sizeof report - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got > 0 ? std::string(report, (size_t)got) : "nothing";
}

// In a shared folder the save of one user is written by another: its group stays, its owner too where this user
// may give it, and when it may not the caller is told.
TEST_F(FileAccessPosixTest, OwnerAndGroupAreKeptOrTheCallerIsTold)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
    const uid_t owner = 4321, writer = 4322;
    const gid_t group = 4323;
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(chown(save.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(save.c_str(), 0666), 0);
    struct stat info;

    // Root may give both.
    FileWriteError error;
    ASSERT_EQ(ReplaceFileWhole(save.c_str(), after.data(), after.size(), 1, &error), 1);
    EXPECT_EQ(error.ownerNotKept, 0);
    ASSERT_EQ(stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0666u);

    // A member of the group keeps the group, not the owner, and says so.
    EXPECT_EQ(WriteAsUser(save, before, writer, group, true), "1,1");
    ASSERT_EQ(stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, writer);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_TRUE(FileBytes(save) == before);

    // The same user keeps both: nothing to tell.
    EXPECT_EQ(WriteAsUser(save, after, writer, group, true), "1,0");
    ASSERT_EQ(stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, group);

    // One outside the group keeps neither.
    ASSERT_EQ(chown(save.c_str(), owner, group), 0);
    EXPECT_EQ(WriteAsUser(save, before, writer, group, false), "1,1");
    EXPECT_TRUE(FileBytes(save) == before);
}

TEST(FreshNameTest, NamesFitTheFolderAndDiffer)
{
    char name[kStagedPathSize];
    ASSERT_EQ(MakeFreshName("/d/save.bin", "/", ".", 1, name, sizeof name), 1);
    std::string made = name;
    EXPECT_EQ(made.substr(0, 12), "/d/.save.bin");
    EXPECT_EQ(made.size(), strlen("/d/.save.bin.xxxxxx.tmp"));
    EXPECT_EQ(made.substr(made.size() - 4), ".tmp");

    // Every call gives another name, even from the same seed.
    std::set<std::string> names;
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(MakeFreshName("C:\\d\\save.bin", "\\/:", "", 7, name, sizeof name), 1);
        names.insert(name);
        EXPECT_EQ(std::string(name).substr(0, 13), "C:\\d\\save.bin");
    }
    EXPECT_EQ(names.size(), 1000u);

    // A base name near the folder's limit is cut, on a whole character, and marked with "~" and sixteen letters
    // of the whole name, so the name still fits: 226 bytes are left beside ".", the mark and ".xxxxxx.tmp", and
    // "ab" with 74 of "ク" (3 bytes each) is the most that fits.
    std::string base = "ab";
    for (int i = 0; i < 84; i++) base += "\xE3\x82\xAF"; // 254 bytes
    ASSERT_EQ(MakeFreshName(("/d/" + base).c_str(), "/", ".", 3, name, sizeof name), 1);
    std::string entry = std::string(name).substr(3);
    EXPECT_LE(entry.size(), (size_t)kFolderEntryLimit);
    EXPECT_EQ(entry.substr(0, 225), "." + base.substr(0, 224)) << "cut on a whole character";
    EXPECT_EQ(entry.substr(225, 1), "~");
    EXPECT_EQ(entry.substr(242, 1), ".");
    EXPECT_EQ(entry.size(), 253u);

    // No room in the buffer: no name.
    EXPECT_EQ(MakeFreshName("/d/save.bin", "/", ".", 1, name, 10), 0);
}

// A target whose name is at the folder's limit is still written: its fresh name is cut to fit.
TEST_F(FileAccessPosixTest, NameAtTheFolderLimitIsWritten)
{
    std::string longSave = JoinPath(dir, std::string(255 - 4, 's') + ".bin");
    ASSERT_TRUE(WriteFileBytes(longSave, before));
    FileWriteError error;
    EXPECT_EQ(ReplaceFileWhole(longSave.c_str(), after.data(), after.size(), 0, &error), 1) << error.systemError;
    EXPECT_TRUE(FileBytes(longSave) == after);
    EXPECT_EQ(ListFolder(dir).size(), 2u);
}

// What the table's looks and opens tell of a file: its kind, its size, and its identity, which a link shares and a
// copy does not. A FIFO opens without waiting for a writer, and neither it nor a device is read as a save file.
TEST_F(FileAccessPosixTest, LooksTellTheKindSizeAndIdentity)
{
    const StagedWriteCalls& c = kPlatformWriteCalls;
    const std::string fifo = JoinPath(dir, "fifo"), zero = JoinPath(dir, "zero"), link = JoinPath(dir, "link"),
                      copy = JoinPath(dir, "copy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(::link(save.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(copy, before));
    const struct {
        std::string path;
        FileKind kind;
    } cases[] = {{save, kKindRegular}, {dir, kKindFolder}, {fifo, kKindFifo}, {zero, kKindDevice}};
    // A regression that waits on the FIFO ends the test here rather than holding the run.
    alarm(60);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        FileFacts looked, opened;
        FileHandle file;
        int error = 0;
        ASSERT_EQ(c.look(k.path.c_str(), &looked, &error), 1);
        EXPECT_EQ(looked.kind, k.kind);
        ASSERT_EQ(c.open(k.path.c_str(), kOpenToRead, &file, &error), 1) << error;
        ASSERT_EQ(c.facts(file, &opened, &error), 1);
        c.close(file, &error);
        EXPECT_EQ(opened.kind, k.kind);
        EXPECT_EQ(SameIdentity(&looked, &opened), 1);
        unsigned char buffer[16];
        FileRead read;
        EXPECT_EQ(ReadRegularFile(&c, k.path.c_str(), kOpenToRead, 0, buffer, sizeof buffer, &read), k.kind == kKindRegular);
        EXPECT_EQ(read.open.kind, k.kind);
    }
    alarm(0);
    FileFacts a, b, d;
    int error = 0;
    ASSERT_EQ(c.look(save.c_str(), &a, &error), 1);
    ASSERT_EQ(c.look(link.c_str(), &b, &error), 1);
    ASSERT_EQ(c.look(copy.c_str(), &d, &error), 1);
    EXPECT_EQ(a.size, before.size());
    EXPECT_EQ(SameIdentity(&a, &b), 1) << "a link is the same file";
    EXPECT_EQ(SameIdentity(&a, &d), 0) << "a copy is another file";
    EXPECT_STREQ(DescribeFileKind(kKindFifo), "not a regular file: a FIFO");
    EXPECT_STREQ(DescribeFileKind(kKindDevice), "not a regular file: a device");
}

// A read takes what the file holds from its offset, never more than asked.
TEST_F(FileAccessPosixTest, AReadTakesWhatTheFileHoldsFromItsOffset)
{
    Bytes buffer(before.size() + 100);
    FileRead read;
    ASSERT_EQ(ReadRegularFile(&kPlatformWriteCalls, save.c_str(), kOpenToRead, 0, buffer.data(), buffer.size(), &read), 1);
    EXPECT_EQ(read.got, before.size());
    EXPECT_EQ(read.open.size, before.size());
    ASSERT_EQ(ReadRegularFile(&kPlatformWriteCalls, save.c_str(), kOpenToRead, 100, buffer.data(), 10, &read), 1);
    EXPECT_EQ(read.got, 10u);
    EXPECT_EQ(buffer[0], 0x5B);
    ASSERT_EQ(ReadRegularFile(&kPlatformWriteCalls, save.c_str(), kOpenToRead, before.size() - 5, buffer.data(), 100,
                              &read),
              1);
    EXPECT_EQ(read.got, 5u) << "only what the file holds past the offset";
}

} // namespace
