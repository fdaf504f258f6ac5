// The whole-file writes on the Win32 layer with a fault at each of their steps: the existence check, the new file,
// the attribute copy, the link or (on a volume without links) the copy of the former file, the move, the move to
// the backup and the removal of the former files. Each step fails in turn (in this process) and is killed in turn
// (in a child, this same program run with --kill-at), and every file is compared whole afterwards.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "file_faults_win32.h"
#include "fixtures.h"
#include "ops/quest_add.h"
#include "ops/save_restore.h"
#include "platform/file_access.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "temp_dir.h"
#include "write/staged_write.h"
#include "write/staged_write.h"

namespace
{

typedef std::map<std::string, Bytes> FolderState;

const Bytes kBefore(20000, 0x5B), kAfter(30000, 0xA4), kOlderBackup(100, 0x42);
const Bytes kQuestBefore(700, 0x11), kQuestAfter(900, 0x22);

// The writes a run does, in the folder: the save with its backup, without, or two quest files at once (one
// replacing an older file, one new; or both replacing older files); or an add of two quest files into the empty
// slots 2 and 5 of a save file, through the core, answered Yes.
enum WriteKind { kWithBackup, kWithoutBackup, kTwoQuestFiles, kTwoOldQuestFiles, kAddTwoQuests };

const Bytes kAddQuestA = PatternQuest(21, 2101, "a"), kAddQuestB = PatternQuest(22, 2102, "b");

// A save file with quests in slots 1, 3, 4 and 6, and slots 2 and 5 empty.
Bytes AddSaveBefore()
{
    Bytes save = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++)
        PutSlotQuest(&save, slot, slot == 2 || slot == 5 ? 0 : (uint16_t)(10 + slot), slot == 2 || slot == 5 ? "" : "q");
    return save;
}

Bytes AddSaveAfter()
{
    Bytes save = AddSaveBefore();
    std::copy(kAddQuestA.begin(), kAddQuestA.end(), save.begin() + SlotStart(2));
    std::copy(kAddQuestB.begin(), kAddQuestB.end(), save.begin() + SlotStart(5));
    return save;
}

int AnswerYes(const QuestUi*, const char*, const char*, const QuestionSubject*) { return 1; }
void IgnoreError(const QuestUi*, const char*, const char*, const ErrorDetail*) {}

// The add as the command line makes it: the save read into a table, then both quest files at once. A refusal or
// a failure has shown its box; the error's code is then only known to be there.
int AddTwoQuests(const std::string& dir, FileWriteError* error)
{
    std::string save = JoinPath(dir, "save.bin");
    SlotTable table;
    memset(&table, 0, sizeof table);
    snprintf(table.savePath, sizeof table.savePath, "%s", save.c_str());
    int done = LoadSaveFileWithoutDisplayNames(&table, save.c_str());
    QuestUi ui;
    memset(&ui, 0, sizeof ui);
    ui.askYesNo = AnswerYes;
    ui.showError = IgnoreError;
    std::string a = JoinPath(dir, "a.que"), b = JoinPath(dir, "b.que");
    const char* paths[] = {a.c_str(), b.c_str()};
    done = done && AddQuests(&ui, &table, paths, 2);
    if (!done && error) error->systemError = 1;
    return done;
}

int DoWrite(const std::string& dir, WriteKind kind, FileWriteError* error)
{
    if (kind == kAddTwoQuests) return AddTwoQuests(dir, error);
    std::string save = JoinPath(dir, "save.bin");
    if (kind == kWithBackup || kind == kWithoutBackup)
        return ReplaceFileWhole(save.c_str(), kAfter.data(), kAfter.size(), kind == kWithBackup, error);
    StagedFile staged[2];
    std::string paths[2] = {JoinPath(dir, "q1.que"), JoinPath(dir, "q2.que")};
    if (!StageFile(paths[0].c_str(), kQuestAfter.data(), kQuestAfter.size(), &staged[0], error)) return 0;
    if (!StageFile(paths[1].c_str(), kQuestAfter.data(), kQuestAfter.size(), &staged[1], error)) {
        DiscardStagedFile(&staged[0]);
        return 0;
    }
    int failed = -1;
    return ReplaceWithStagedFiles(staged, 2, &failed, error);
}

FolderState Snapshot(const std::string& dir)
{
    FolderState state;
    for (const std::string& name : ListFolder(dir)) ReadFileBytes(JoinPath(dir, name), &state[name]);
    return state;
}

FolderState Before(WriteKind kind)
{
    if (kind == kAddTwoQuests)
        return {{"save.bin", AddSaveBefore()}, {"save.bin.bak", kOlderBackup}, {"a.que", kAddQuestA}, {"b.que", kAddQuestB}};
    if (kind == kTwoQuestFiles) return {{"q1.que", kQuestBefore}};
    if (kind == kTwoOldQuestFiles) return {{"q1.que", kQuestBefore}, {"q2.que", kQuestBefore}};
    return {{"save.bin", kBefore}, {"save.bin.bak", kOlderBackup}};
}

FolderState After(WriteKind kind)
{
    if (kind == kAddTwoQuests)
        return {{"save.bin", AddSaveAfter()}, {"save.bin.bak", AddSaveBefore()}, {"a.que", kAddQuestA}, {"b.que", kAddQuestB}};
    if (kind == kTwoQuestFiles || kind == kTwoOldQuestFiles) return {{"q1.que", kQuestAfter}, {"q2.que", kQuestAfter}};
    if (kind == kWithBackup) return {{"save.bin", kAfter}, {"save.bin.bak", kBefore}};
    return {{"save.bin", kAfter}, {"save.bin.bak", kOlderBackup}};
}

void Restore(const std::string& dir, const FolderState& state)
{
    for (const std::string& name : ListFolder(dir)) {
        SetFileAttributesA(JoinPath(dir, name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(JoinPath(dir, name).c_str());
    }
    for (const auto& file : state) ASSERT_TRUE(WriteFileBytes(JoinPath(dir, file.first), file.second));
}

bool IsLeftover(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".tmp"; }

FolderState WithoutLeftovers(FolderState state)
{
    for (auto it = state.begin(); it != state.end();) it = IsLeftover(it->first) ? state.erase(it) : ++it;
    return state;
}

struct Step {
    const char* what;
    Win32FaultKind kind;
    int skip;
    bool noLinks; // on a volume without links: the former file is copied
    WriteKind write;
};

const Step kSteps[] = {
    {"existence check", kWin32LookFails, 0, false, kWithBackup},
    {"create", kWin32CreateFails, 0, false, kWithBackup},
    {"write", kWin32WriteFails, 0, false, kWithBackup},
    {"flush", kWin32FlushFails, 0, false, kWithBackup},
    {"attribute copy", kWin32AttributesFail, 0, false, kWithBackup},
    {"may it be replaced", kWin32ProbeFails, 0, false, kWithBackup},
    {"link", kWin32LinkFails, 0, false, kWithBackup},
    {"copy: create", kWin32CreateFails, 1, true, kWithBackup},
    {"copy: write", kWin32WriteFails, 1, true, kWithBackup},
    {"copy: flush", kWin32FlushFails, 1, true, kWithBackup},
    {"move", kWin32MoveFails, 0, false, kWithBackup},
    {"backup move", kWin32BackupMoveFails, 0, false, kWithBackup},
    {"move, no backup", kWin32MoveFails, 0, false, kWithoutBackup},
    {"attribute copy, no backup", kWin32AttributesFail, 0, false, kWithoutBackup},
    {"add: existence check", kWin32LookFails, 0, false, kAddTwoQuests},
    // The add's look before its question makes the first new file beside the save, the write the second.
    {"add: create", kWin32CreateFails, 1, false, kAddTwoQuests},
    {"add: write", kWin32WriteFails, 0, false, kAddTwoQuests},
    {"add: flush", kWin32FlushFails, 0, false, kAddTwoQuests},
    {"add: attribute copy", kWin32AttributesFail, 0, false, kAddTwoQuests},
    {"add: may it be replaced", kWin32ProbeFails, 0, false, kAddTwoQuests},
    {"add: link", kWin32LinkFails, 0, false, kAddTwoQuests},
    {"add: copy: write", kWin32WriteFails, 1, true, kAddTwoQuests},
    {"add: move", kWin32MoveFails, 0, false, kAddTwoQuests},
    {"add: backup move", kWin32BackupMoveFails, 0, false, kAddTwoQuests},
    {"quest files: existence check", kWin32LookFails, 0, false, kTwoQuestFiles},
    {"quest files: may the old one be replaced", kWin32ProbeFails, 0, false, kTwoQuestFiles},
    {"quest files: link", kWin32LinkFails, 0, false, kTwoQuestFiles},
    {"quest files: first move", kWin32MoveFails, 0, false, kTwoQuestFiles},
    {"quest files: second move", kWin32MoveFails, 1, false, kTwoQuestFiles},
    {"quest files: removal of the former file", kWin32RemoveFails, 0, false, kTwoQuestFiles},
    {"quest files: removal of the second former file", kWin32RemoveFails, 1, false, kTwoOldQuestFiles},
    // The first former file is marked to go, then the second's mark fails: the first mark is taken back before any
    // handle closes, so both former files are still there to be put back.
    {"quest files: first delete mark", kWin32MarkFails, 0, false, kTwoOldQuestFiles},
    {"quest files: second delete mark", kWin32MarkFails, 1, false, kTwoOldQuestFiles},
};

class WriteFaultsWin32Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DisarmWin32Faults();
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        DisarmWin32Faults();
        RemoveTree(dir);
    }
    std::string dir;
};

TEST_F(WriteFaultsWin32Test, FailureAtEachStepLeavesEveryFileAsItWas)
{
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        Restore(dir, Before(step.write));
        DisarmWin32Faults();
        if (step.noLinks) ArmWin32Fault(kWin32NoLinks);
        ArmWin32Fault(step.kind, step.skip);
        FileWriteError error;
        EXPECT_EQ(DoWrite(dir, step.write, &error), 0);
        EXPECT_EQ(Win32FaultsUsed(), step.noLinks ? 2 : 1) << "the fault was never reached";
        EXPECT_NE(error.systemError, 0);
        EXPECT_EQ(Snapshot(dir), Before(step.write)) << "said failed, but the folder changed";
    }
    // Let go, each write is done and leaves exactly the promised files.
    for (WriteKind kind : {kWithBackup, kWithoutBackup, kTwoQuestFiles, kTwoOldQuestFiles, kAddTwoQuests}) {
        Restore(dir, Before(kind));
        DisarmWin32Faults();
        FileWriteError error;
        EXPECT_EQ(DoWrite(dir, kind, &error), 1);
        EXPECT_EQ(Snapshot(dir), After(kind));
    }
}

std::string NameIn(const std::string& dir, const char* path)
{
    std::string text = path;
    return text.compare(0, dir.size() + 1, dir + "\\") == 0 || text.compare(0, dir.size() + 1, dir + "/") == 0
               ? text.substr(dir.size() + 1)
               : text;
}

// One fault at each step of each write, of every kind the harness has, a file server's own kind included (the
// call is made, then said to have failed): a 1 leaves nothing behind that the next write of the save does not
// remove, and a 0 leaves every file as it was, unless the error names the file that is new and where its former
// content is. The runs that fall short are counted and printed.
TEST_F(WriteFaultsWin32Test, OneFaultAnywhereIsNeverLeftUnsaid)
{
    const Win32FaultKind kinds[] = {kWin32LookFails,        kWin32CreateFails,        kWin32FolderRefuses,
                                    kWin32WriteFails,       kWin32FlushFails,         kWin32AttributesFail,
                                    kWin32ProbeFails,       kWin32LinkFails,          kWin32MoveFails,
                                    kWin32BackupMoveFails,  kWin32RemoveFails,        kWin32MarkFails,
                                    kWin32MoveDoneButFails, kWin32RemoveDoneButFails, kWin32LinkDoneButFails};
    int runs = 0, leftover = 0, leftBehind = 0, unsaid = 0;
    for (WriteKind write : {kWithBackup, kWithoutBackup, kTwoQuestFiles, kTwoOldQuestFiles}) {
        for (Win32FaultKind kind : kinds) {
            for (int skip = 0; skip < 20; skip++) {
                SCOPED_TRACE("write " + std::to_string((int)write) + ", fault " + std::to_string((int)kind) +
                             " after " + std::to_string(skip));
                Restore(dir, Before(write));
                DisarmWin32Faults();
                ArmWin32Fault(kind, skip);
                FileWriteError error;
                FileWriteLeft left;
                error.left = &left;
                int done = DoWrite(dir, write, &error);
                if (Win32FaultsUsed() == 0) break; // past the last such step
                runs++;
                DisarmWin32Faults();
                FolderState now = Snapshot(dir), after = After(write), before = Before(write);
                if (done) {
                    EXPECT_EQ(WithoutLeftovers(now), after) << "said done, but the work is not all there";
                    if (now == after) continue;
                    leftover++;
                    // The next write of the save, holding its lock, removes what this one left.
                    int finished = 0, error = 0;
                    if (write == kWithBackup || write == kWithoutBackup)
                        FinishInterruptedWrites(&kPlatformWriteCalls, JoinPath(dir, "save.bin").c_str(), &finished, &error);
                    if (Snapshot(dir) != after) leftBehind++;
                    EXPECT_EQ(Snapshot(dir), after) << "a leftover stays for good";
                    continue;
                }
                if (WithoutLeftovers(now) == before) continue;
                bool said = left.newFile[0] != '\0';
                if (said) {
                    std::string changed = NameIn(dir, left.newFile);
                    said = now.count(changed) && after.count(changed) && now[changed] == after[changed];
                    if (said && left.formerKeptAs[0]) {
                        std::string kept = NameIn(dir, left.formerKeptAs);
                        said = now.count(kept) && before.count(changed) && now[kept] == before[changed];
                    }
                }
                if (!said) unsaid++;
                EXPECT_TRUE(said) << "said failed with a file changed, and the error does not say which";
            }
        }
    }
    printf(
        "%d single-fault runs: %d done with a leftover (%d of them left for good once the next write of the save has "
        "run), %d failed with a file changed unsaid\n",
        runs, leftover, leftBehind, unsaid);
    EXPECT_GT(runs, 50);
}

// The same write in a child that is killed at the step: every file is the old one or the new one, whole, none is
// missing, the backup is replaced only after the save, and a second run then does the work.
TEST_F(WriteFaultsWin32Test, KillAtEachStepLeavesEveryFileOldOrNew)
{
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(NULL, self, sizeof self), 0u);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        Restore(dir, Before(step.write));
        std::string line = "\"" + std::string(self) + "\" --kill-at " + std::to_string((int)step.kind) + " " +
                           std::to_string(step.skip) + " " + (step.noLinks ? "1" : "0") + " " +
                           std::to_string((int)step.write) + " \"" + dir + "\"";
        STARTUPINFOA startup;
        memset(&startup, 0, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process;
        ASSERT_TRUE(CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(code, 9u) << "the child was not killed at the step";

        FolderState now = Snapshot(dir), before = Before(step.write), after = After(step.write);
        for (const auto& file : WithoutLeftovers(now)) {
            bool isOld = before.count(file.first) && before[file.first] == file.second;
            bool isNew = after.count(file.first) && after[file.first] == file.second;
            EXPECT_TRUE(isOld || isNew) << file.first << " is neither the old file nor the new one";
        }
        for (const auto& file : before) EXPECT_TRUE(now.count(file.first)) << file.first << " is gone";
        if (step.write == kWithBackup && now["save.bin"] == kBefore) {
            EXPECT_TRUE(now["save.bin.bak"] == kOlderBackup || now["save.bin.bak"] == kBefore)
                << "the backup is neither the older one nor the save";
        }

        // A second run does the work and ends as one clean run: the backup is the save as it was before the first.
        // An add killed once the save was new finds no empty slot left, and refuses.
        FileWriteError error;
        DisarmWin32Faults();
        bool addDone = step.write == kAddTwoQuests && now["save.bin"] == after["save.bin"];
        EXPECT_EQ(DoWrite(dir, step.write, &error), addDone ? 0 : 1) << error.systemError;
        EXPECT_EQ(WithoutLeftovers(Snapshot(dir)), after);
    }
}

} // namespace

// Run with --kill-at KIND SKIP NOLINKS WRITE DIR, this program does the write and is killed at the step.
int main(int argc, char** argv)
{
    if (argc == 7 && strcmp(argv[1], "--kill-at") == 0) {
        if (atoi(argv[4])) ArmWin32Fault(kWin32NoLinks);
        ArmWin32Kill((Win32FaultKind)atoi(argv[2]), atoi(argv[3]));
        FileWriteError error;
        int done = DoWrite(argv[6], (WriteKind)atoi(argv[5]), &error);
        return done ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
