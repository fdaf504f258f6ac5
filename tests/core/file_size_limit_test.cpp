// A full disk, made with a file size limit in a child process: writes that do not reach the file are reported as
// that step's error and never as done.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace {

struct ChildOutcome {
    int result = -1;
    std::vector<std::string> errors;  // the error boxes' texts
};

class FileSizeLimitTest : public SaveFileTest {
protected:
    // Runs the operation in a child whose files cannot grow past limit bytes; SIGXFSZ is ignored there, so a write
    // past the limit fails with EFBIG as a write to a full disk fails.
    ChildOutcome RunLimited(rlim_t limit, const std::function<int()>& operation)
    {
        ChildOutcome outcome;
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe";
            return outcome;
        }
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl = {limit, limit};
            int limited = setrlimit(RLIMIT_FSIZE, &rl) == 0;
            std::string report = std::to_string(limited ? operation() : -2);
            for (const FakeBox& box : ErrorBoxes(&fake)) report += '\x01' + box.text;
            ssize_t written = write(fds[1], report.data(), report.size());
            _exit(written == (ssize_t)report.size() ? 0 : 1);
        }
        close(fds[1]);
        std::string report;
        char chunk[4096];
        ssize_t n;
        while ((n = read(fds[0], chunk, sizeof chunk)) > 0) report.append(chunk, (size_t)n);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

        size_t mark = report.find('\x01');
        outcome.result = atoi(report.substr(0, mark).c_str());
        while (mark != std::string::npos) {
            size_t next = report.find('\x01', mark + 1);
            outcome.errors.push_back(report.substr(mark + 1, next == std::string::npos ? next : next - mark - 1));
            mark = next;
        }
        return outcome;
    }
};

TEST_F(FileSizeLimitTest, ExportToAFullDisk)
{
    std::string quest = Path("full.que");
    QueueFile(&fake, quest);
    ChildOutcome outcome = RunLimited(10000, [&] { return ExportQuest(&fake.ui, &table, 2); });
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0], "ErrorCode 0x00001200\n\nクエストデータが開けません。");
    ExpectSaveUnchanged();
}

TEST_F(FileSizeLimitTest, ExportThatJustFits)
{
    std::string quest = Path("fits.que");
    QueueFile(&fake, quest);
    ChildOutcome outcome = RunLimited(kQuestFileSize, [&] { return ExportQuest(&fake.ui, &table, 2); });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_TRUE(FileBytes(quest) == SlotImage(save, 2));
}

// The whole save file is written anew beside the old one: a disk that fills anywhere in it leaves the save file
// as it was, and nothing beside it.
TEST_F(FileSizeLimitTest, ImportToAFullDisk)
{
    const rlim_t limits[] = {(rlim_t)SlotStart(3), (rlim_t)SlotStart(3) + 5000, (rlim_t)kSaveFileSize - 1};
    std::string path = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(path, PatternQuest(1, 9999, "q")));
    for (rlim_t limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        InitFakeUi(&fake, &owner);
        QueueFile(&fake, path);
        QueueAnswer(&fake, true);
        ChildOutcome outcome = RunLimited(limit, [&] { return ImportQuest(&fake.ui, &table, 3); });
        EXPECT_EQ(outcome.result, 0);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0], "ErrorCode 0x00001000\n\nセーブデータが開けません。");
        ExpectSaveUnchanged();
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.que", "save.bin"}));
    }
}

TEST_F(FileSizeLimitTest, ClearOnAFullDisk)
{
    QueueAnswer(&fake, true);
    ChildOutcome outcome = RunLimited((rlim_t)SlotStart(4) + 100, [&] { return ClearQuestSlot(&fake.ui, &table, 4); });
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0], "ErrorCode 0x00000800\n\nセーブデータが開けません。");
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

TEST_F(FileSizeLimitTest, ClearThatJustFits)
{
    // The new save file is exactly as large as the old one.
    QueueAnswer(&fake, true);
    ChildOutcome outcome = RunLimited(kSaveFileSize, [&] { return ClearQuestSlot(&fake.ui, &table, 6); });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.errors.empty());
    std::fill(save.begin() + SlotStart(6), save.begin() + SlotStart(6) + kSlotSize - 1, 0);
    ExpectSaveUnchanged();
}

}  // namespace
