// The write commands interrupted at every call that opens, reads, writes, flushes, locks, renames, links, removes
// or closes a file: failing there, or killed there (tests/cli/call_faults.c, preloaded). Every file in the folder
// is compared whole afterwards: a command that says done has written all of it; one that says failed has left the
// folder exactly as it was; a killed one has left every file old or new, and the same command then succeeds. In a
// folder that takes no new file, a command that says the slot may be partly written (its own status) has left
// every other file as it was.
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

typedef std::map<std::string, Bytes> FolderState;

FolderState Snapshot(const TempFolder& folder)
{
    FolderState state;
    for (const std::string& name : ListFolder(folder.path)) state[name] = FileBytes(folder.Path(name));
    return state;
}

void Restore(const TempFolder& folder, const FolderState& state)
{
    for (const std::string& name : ListFolder(folder.path)) remove(folder.Path(name).c_str());
    for (const auto& file : state) WriteFileBytes(folder.Path(file.first), file.second);
}

// What a killed run may leave beside the files: a new file under its hidden temporary name.
bool IsLeftover(const std::string& name)
{
    return name.size() > 5 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

FolderState WithoutLeftovers(FolderState state)
{
    for (auto it = state.begin(); it != state.end();) it = IsLeftover(it->first) ? state.erase(it) : std::next(it);
    return state;
}

// Whether the preloaded library makes the folder refuse new files, for the next runs.
bool g_noNewFiles = false;

// The library goes ahead of a sanitizer's runtime, which then must not insist on coming first.
void Preload()
{
    setenv("LD_PRELOAD", SORVANE_CALL_FAULTS, 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    if (g_noNewFiles) setenv("SORVANE_FAULT_NO_NEW_FILES", "1", 1);
}

void Unload()
{
    unsetenv("LD_PRELOAD");
    unsetenv("ASAN_OPTIONS");
    unsetenv("SORVANE_FAULT_NO_NEW_FILES");
}

// The calls of one fault-free run, by number, as the preloaded library saw them.
std::vector<std::string> CountCalls(const std::vector<std::string>& args, const std::string& countFile, int* status)
{
    Preload();
    setenv("SORVANE_FAULT_COUNT", countFile.c_str(), 1);
    *status = RunSorvane(args).status;
    unsetenv("SORVANE_FAULT_COUNT");
    Unload();
    std::vector<std::string> names;
    std::ifstream in(countFile);
    long count = 0;
    in >> count;
    for (long i = 0; i < count; i++) {
        long number;
        std::string name;
        in >> number >> name;
        names.push_back(name);
    }
    remove(countFile.c_str());
    return names;
}

RunResult RunWithFault(const std::vector<std::string>& args, size_t call, const char* action)
{
    Preload();
    setenv("SORVANE_FAULT_AT", std::to_string(call).c_str(), 1);
    setenv("SORVANE_FAULT_ACTION", action, 1);
    RunResult run = RunSorvane(args);
    unsetenv("SORVANE_FAULT_ACTION");
    unsetenv("SORVANE_FAULT_AT");
    Unload();
    return run;
}

bool IsWriteCall(const std::string& name)
{
    return name == "write" || name == "pwrite" || name == "fwrite" || name == "fflush" || name == "fclose";
}

struct Scenario {
    const char* what;
    std::vector<std::string> args;  // file names are completed with the folder
    FolderState before;
    FolderState after;  // the folder once the command has done its work
    // A rerun after a kill that had already replaced the save file is refused (clear: the slot is empty by then).
    bool rerunRefusedWhenDone;
    // The folder takes no new file: the slot is written into the save file in place.
    bool noNewFiles = false;
};

void ExpectOldOrNew(const FolderState& now, const Scenario& s)
{
    for (const auto& file : now) {
        if (IsLeftover(file.first)) continue;
        auto old = s.before.find(file.first);
        auto done = s.after.find(file.first);
        bool isOld = old != s.before.end() && old->second == file.second;
        bool isNew = done != s.after.end() && done->second == file.second;
        EXPECT_TRUE(isOld || isNew) << file.first << " is neither the old file nor the new one";
    }
    for (const auto& file : s.before) EXPECT_TRUE(now.count(file.first)) << file.first << " is gone";
}

void RunEveryFault(const TempFolder& folder, const Scenario& s)
{
    if (UnderWine()) GTEST_SKIP() << "the preloaded faults reach only the native program's C library calls";
    std::vector<std::string> args;
    for (const std::string& arg : s.args) {
        bool fileName = arg.find('/') == std::string::npos && arg.find('.') != std::string::npos;
        args.push_back(fileName ? folder.Path(arg) : arg);
    }

    g_noNewFiles = s.noNewFiles;
    Restore(folder, s.before);
    int status = -1;
    std::vector<std::string> calls = CountCalls(args, folder.path + ".calls", &status);
    ASSERT_EQ(status, 0) << "the fault-free run";
    ASSERT_EQ(Snapshot(folder), s.after) << "the fault-free run";
    ASSERT_GT(calls.size(), 10u);

    int failures = 0, kills = 0;
    for (size_t call = 1; call <= calls.size(); call++) {
        for (const char* action : {"eio", "enospc", "kill"}) {
            if (std::string(action) == "enospc" && !IsWriteCall(calls[call - 1])) continue;
            SCOPED_TRACE(std::string(s.what) + ": call " + std::to_string(call) + " (" + calls[call - 1] + "), " +
                         action);
            Restore(folder, s.before);
            RunResult run = RunWithFault(args, call, action);
            FolderState now = Snapshot(folder);
            if (std::string(action) == "kill" && run.status == -1) {
                kills++;
                ExpectOldOrNew(now, s);
                RunResult again = RunSorvane(args);
                if (s.rerunRefusedWhenDone && now["save.bin"] == s.after.at("save.bin")) {
                    EXPECT_EQ(again.status, 1) << again.err;
                } else {
                    EXPECT_EQ(again.status, 0) << again.err;
                }
                // The backup of the rerun is the save as the killed run left it; everything else is the work done.
                FolderState rerun = WithoutLeftovers(Snapshot(folder)), expected = s.after;
                for (auto* state : {&rerun, &expected}) state->erase("save.bin.bak");
                EXPECT_EQ(rerun, expected);
                continue;
            }
            if (s.noNewFiles && run.status == 3) {
                // Failed once the slot's bytes were going in: said so, and only the save file may differ.
                failures++;
                EXPECT_NE(run.err.find("may be partly written"), std::string::npos) << run.err;
                ExpectOldOrNew(now, s);
                FolderState others = now, before = s.before;
                for (auto* state : {&others, &before}) state->erase("save.bin");
                EXPECT_EQ(others, before);
                continue;
            }
            ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << ": " << run.err;
            if (run.status == 0) {
                EXPECT_EQ(WithoutLeftovers(now), s.after) << "said done, but the work is not all there";
                // Only a removal that failed after the work was done may leave a file of its own behind.
                if (WithoutLeftovers(now) != now) {
                    EXPECT_EQ(calls[call - 1], "unlink");
                }
            } else {
                failures++;
                EXPECT_EQ(now, s.before) << "said failed, but the folder changed: " << run.err;
                EXPECT_NE(run.err, "");
            }
        }
    }
    // The faults did reach the command: some runs failed, and some were killed.
    EXPECT_GT(failures, 0);
    EXPECT_GT(kills, 0);
}

class CallFaultTest : public ::testing::Test {
protected:
    void SetUp() override { g_noNewFiles = false; }
    TempFolder folder;
    Bytes save = MakeSave(kStandardSlots);
    Bytes olderBackup = Bytes(kSaveFileSize, 0x42);
    Bytes quest = PatternQuest(2, 300, "新しいクエスト");
};

TEST_F(CallFaultTest, Import)
{
    Scenario s = {"import", {"import", "save.bin", "2", "in.que", "--yes"}, {}, {}, false};
    s.before = {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}};
    s.after = {{"save.bin", WithSlot(save, 2, quest)}, {"save.bin.bak", save}, {"in.que", quest}};
    RunEveryFault(folder, s);
}

TEST_F(CallFaultTest, ImportWithoutBackup)
{
    Scenario s = {"import --no-backup", {"import", "save.bin", "2", "in.que", "--yes", "--no-backup"}, {}, {}, false};
    s.before = {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}};
    s.after = {{"save.bin", WithSlot(save, 2, quest)}, {"save.bin.bak", olderBackup}, {"in.que", quest}};
    RunEveryFault(folder, s);
}

// Where the folder takes no new file, the slot goes into the save file in place, and the older backup stays.
TEST_F(CallFaultTest, ImportInPlace)
{
    Scenario s = {"import in place", {"import", "save.bin", "2", "in.que", "--yes"}, {}, {}, false, true};
    s.before = {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}};
    s.after = {{"save.bin", WithSlot(save, 2, quest)}, {"save.bin.bak", olderBackup}, {"in.que", quest}};
    RunEveryFault(folder, s);
}

TEST_F(CallFaultTest, Clear)
{
    Bytes cleared = save;
    std::fill(cleared.begin() + SlotStart(3), cleared.begin() + SlotStart(3) + kSlotSize - 1, 0);
    Scenario s = {"clear", {"clear", "save.bin", "3", "--yes"}, {}, {}, true};
    s.before = {{"save.bin", save}};
    s.after = {{"save.bin", cleared}, {"save.bin.bak", save}};
    RunEveryFault(folder, s);
}

// Two quest files into the empty slots 2 and 5 at once: one write of the save file, one backup.
TEST_F(CallFaultTest, Add)
{
    Bytes other = PatternQuest(5, 301, "もう一つ");
    Scenario s = {"add", {"add", "save.bin", "in.que", "other.que", "--yes"}, {}, {}, true};
    s.before = {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}, {"other.que", other}};
    s.after = {{"save.bin", WithSlot(WithSlot(save, 2, quest), 5, other)},
               {"save.bin.bak", save},
               {"in.que", quest},
               {"other.que", other}};
    RunEveryFault(folder, s);
}

TEST_F(CallFaultTest, AddInPlace)
{
    Bytes other = PatternQuest(5, 301, "もう一つ");
    Scenario s = {"add in place", {"add", "save.bin", "in.que", "other.que", "--yes"}, {}, {}, true, true};
    s.before = {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}, {"other.que", other}};
    s.after = {{"save.bin", WithSlot(WithSlot(save, 2, quest), 5, other)},
               {"save.bin.bak", olderBackup},
               {"in.que", quest},
               {"other.que", other}};
    RunEveryFault(folder, s);
}

// Adding two quest files moves and links files exactly as often as importing one: the save file is written once.
TEST_F(CallFaultTest, AddOfTwoRenamesAsOftenAsOneImport)
{
    if (UnderWine()) GTEST_SKIP() << "the preloaded library counts only the native program's C library calls";
    Bytes other = PatternQuest(5, 301, "もう一つ");
    std::map<std::string, int> counts[2];
    const std::vector<std::string> commands[2] = {
        {"import", folder.Path("save.bin"), "2", folder.Path("in.que"), "--yes"},
        {"add", folder.Path("save.bin"), folder.Path("in.que"), folder.Path("other.que"), "--yes"}};
    for (int i = 0; i < 2; i++) {
        Restore(folder, {{"save.bin", save}, {"save.bin.bak", olderBackup}, {"in.que", quest}, {"other.que", other}});
        int status = -1;
        for (const std::string& call : CountCalls(commands[i], folder.path + ".calls", &status)) counts[i][call]++;
        ASSERT_EQ(status, 0);
    }
    for (const char* call : {"rename", "link", "unlink"}) EXPECT_EQ(counts[1][call], counts[0][call]) << call;
    EXPECT_GT(counts[1]["rename"], 0);
}

TEST_F(CallFaultTest, ExportOverALongerFile)
{
    Scenario s = {"export --force", {"export", "save.bin", "3", "out.que", "--force"}, {}, {}, false};
    s.before = {{"save.bin", save}, {"out.que", Bytes(40000, 0xEE)}};
    s.after = {{"save.bin", save}, {"out.que", SlotImage(save, 3)}};
    RunEveryFault(folder, s);
}

TEST_F(CallFaultTest, ExportAllOverExistingFiles)
{
    Scenario s = {"export --all --force", {"export", "save.bin", "--all", "", "--force"}, {}, {}, false};
    s.before = {{"save.bin", save}, {"slot1-q00105-砂漠の決戦・第二幕.que", Bytes(40000, 0xEE)}, {"slot4-q00007-Crème brûlée.que", Bytes(3, 1)}};
    s.after = {{"save.bin", save},
               {"slot1-q00105-砂漠の決戦・第二幕.que", SlotImage(save, 1)},
               {"slot3-q60000-사막의 결투.que", SlotImage(save, 3)},
               {"slot4-q00007-Crème brûlée.que", SlotImage(save, 4)},
               {"slot6-q04242-say _hi___.que", SlotImage(save, 6)}};
    s.args[3] = folder.path;
    RunEveryFault(folder, s);
}

// Restore at every call, with the names swapped in one step and (a file system that cannot) by moves: a run that
// says done has swapped the two whole; one that says failed has left the folder as it was, or says that the save
// is already restored and where the save as it was is kept; a killed one has left both versions on disk, and the
// same command run again ends as one clean restore (or, when the killed run had done all, undoes it).
TEST_F(CallFaultTest, Restore)
{
    if (UnderWine()) GTEST_SKIP() << "the preloaded faults reach only the native program's C library calls";
    Bytes back = WithSlot(save, 2, quest);
    const FolderState before = {{"save.bin", save}, {"save.bin.bak", back}};
    const FolderState swapped = {{"save.bin", back}, {"save.bin.bak", save}};
    std::vector<std::string> args = {"restore", folder.Path("save.bin"), "--yes"};
    for (bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "names swapped in one step" : "by moves");
        if (!exchange) setenv("SORVANE_FAULT_NO_EXCHANGE", "1", 1);
        Restore(folder, before);
        int status = -1;
        std::vector<std::string> calls = CountCalls(args, folder.path + ".calls", &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Snapshot(folder), swapped);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename") >= 3, !exchange);
        int failures = 0, kills = 0, saidRestored = 0;
        for (size_t call = 1; call <= calls.size(); call++) {
            for (const char* action : {"eio", "kill"}) {
                SCOPED_TRACE("call " + std::to_string(call) + " (" + calls[call - 1] + "), " + action);
                Restore(folder, before);
                RunResult run = RunWithFault(args, call, action);
                FolderState now = Snapshot(folder), named = WithoutLeftovers(now);
                bool both = false, one = false;
                for (const auto& file : now) both |= file.second == save, one |= file.second == back;
                EXPECT_TRUE(both && one) << "a version is lost";
                if (std::string(action) == "kill" && run.status == -1) {
                    kills++;
                    EXPECT_TRUE(now.count("save.bin"));
                    bool wasDone = now == swapped;
                    RunResult again = RunSorvane(args);
                    EXPECT_EQ(again.status, 0) << again.err;
                    EXPECT_EQ(Snapshot(folder), wasDone ? before : swapped) << "not one clean restore";
                    continue;
                }
                if (run.status == 0) {
                    EXPECT_EQ(named, swapped) << "said done, but the two have not changed places";
                    continue;
                }
                EXPECT_EQ(run.status, 1) << run.err;
                failures++;
                if (named == before) continue;
                // Failed once the backup was already over the save: said, and finished by the next run.
                saidRestored++;
                EXPECT_NE(run.err.find("already holds the bytes of the backup"), std::string::npos) << run.err;
                RunResult again = RunSorvane(args);
                EXPECT_EQ(again.status, 0) << again.err;
                EXPECT_EQ(Snapshot(folder), swapped);
            }
        }
        unsetenv("SORVANE_FAULT_NO_EXCHANGE");
        EXPECT_GT(failures, 0);
        EXPECT_GT(kills, 0);
        EXPECT_EQ(saidRestored > 0, !exchange);
    }
}

// In a folder that takes no new file, the slot is written in place and flushed before the command says done, and
// it says that no backup was kept; a failure once the slot's bytes went in has its own status and says that the
// slot may be partly written, one before them is a plain refusal with the save file as it was.
TEST_F(CallFaultTest, InPlaceWriteIsFlushedAndSaysWhatItLeft)
{
    if (UnderWine()) GTEST_SKIP() << "the preloaded faults reach only the native program's C library calls";
    g_noNewFiles = true;
    Restore(folder, {{"save.bin", save}, {"in.que", quest}});
    std::vector<std::string> args = {"import", folder.Path("save.bin"), "2", folder.Path("in.que"), "--yes"};
    int status = -1;
    std::vector<std::string> calls = CountCalls(args, folder.path + ".calls", &status);
    ASSERT_EQ(status, 0);
    // The slot's write is the last positioned write before the flush to the disk; the command's own lines come
    // after.
    auto fsyncAt = std::find(calls.begin(), calls.end(), "fsync");
    ASSERT_NE(fsyncAt, calls.end()) << "the in-place write was never flushed to the disk";
    size_t flush = (size_t)(fsyncAt - calls.begin()) + 1;
    size_t slotWrite = flush;
    while (slotWrite > 1 && calls[slotWrite - 1] != "pwrite") slotWrite--;
    ASSERT_EQ(calls[slotWrite - 1], "pwrite");

    const std::string savePath = folder.Path("save.bin");
    const std::string noBackup = "sorvane: " + savePath +
                                 ": no backup was kept: the folder takes no new file, so the slot was written into the "
                                 "save file in place\n";
    const std::string failed = "sorvane: " + savePath + ": ErrorCode 0x00001000: The save file cannot be opened. (" +
                               "Input/output error)\n";
    const std::string partly = "sorvane: " + savePath +
                               ": slot 2 may be partly written: the write into the save file in place failed part way\n";
    const struct {
        const char* what;
        size_t call;
        int status;
        std::string err;
        bool written;
    } cases[] = {
        {"no fault", 0, 0, noBackup, true},
        {"the slot's write fails", slotWrite, 1, failed, false},
        {"the flush fails after the write", flush, 3, failed + partly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(folder, {{"save.bin", save}, {"in.que", quest}});
        RunResult run = c.call ? RunWithFault(args, c.call, "eio") : RunWithFault(args, 100000, "eio");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(FileBytes(savePath), c.written ? WithSlot(save, 2, quest) : save);
        EXPECT_EQ(ListFolder(folder.path), (std::vector<std::string>{"in.que", "save.bin"}));
    }
}

// A read that fails while the slots are read is no empty slot: list then shows nothing and exits 1 with the load's
// code; a failed write of the listing exits 1 too; any other run shows exactly what a fault-free one does.
TEST_F(CallFaultTest, ListNeverShowsASlotItCouldNotRead)
{
    if (UnderWine()) GTEST_SKIP() << "the preloaded faults reach only the native program's C library calls";
    WriteFileBytes(folder.Path("save.bin"), save);
    std::vector<std::string> args = {"list", folder.Path("save.bin")};
    int status = -1;
    std::vector<std::string> calls = CountCalls(args, folder.path + ".calls", &status);
    ASSERT_EQ(status, 0);
    std::string listing = RunSorvane(args).out;
    int readErrors = 0;
    bool loading = false;  // the open test reads nothing: the first read of the file is the load's
    for (size_t call = 1; call <= calls.size(); call++) {
        SCOPED_TRACE("call " + std::to_string(call) + " (" + calls[call - 1] + ")");
        if (calls[call - 1] == "read") loading = true;
        RunResult run = RunWithFault(args, call, "eio");
        if (run.status == 0) {
            EXPECT_EQ(run.out, listing);
            continue;
        }
        EXPECT_EQ(run.status, 1);
        if (calls[call - 1] == "fwrite" || calls[call - 1] == "fflush") {
            // The listing's own output, which may have got partly out before the failure.
            EXPECT_EQ(run.err, "sorvane: the output cannot be written (Input/output error)\n");
            continue;
        }
        EXPECT_EQ(run.out, "");
        if (loading && calls[call - 1] == "read") {
            readErrors++;
            EXPECT_EQ(run.err, "sorvane: " + folder.Path("save.bin") +
                                   ": ErrorCode 0x00000400: The save file cannot be opened. (Input/output error)\n");
        } else {
            EXPECT_NE(run.err.find("sorvane: " + folder.Path("save.bin") + ": ErrorCode 0x00000"), std::string::npos)
                << run.err;
        }
    }
    EXPECT_GE(readErrors, 1) << "the slots were never read";
}

}  // namespace
