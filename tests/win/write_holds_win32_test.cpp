// The whole-file write on the real Win32 layer with another program at work beside it: a brief hold of the save
// or its backup (every sharing mode) is waited out, a hold for good fails with the save untouched, a read-only or
// linked backup is replaced, a hidden save stays hidden, and a program looking for the save never misses it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "ops/quest_transfer.h"
#include "platform/file_access.h"
#include "save_fixture.h"
#include "temp_dir.h"
#include "write/staged_write.h"

namespace
{

// The helper program beside this test (file_holder_win32.cpp).
std::string HolderProgram()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    std::string self(path, length);
    return self.substr(0, self.find_last_of("\\/") + 1) + "file_holder.exe";
}

// The helper program run with the arguments; its process, or null.
HANDLE Start(const std::string& arguments)
{
    std::string line = "\"" + HolderProgram() + "\" " + arguments;
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return NULL;
    CloseHandle(process.hThread);
    return process.hProcess;
}

DWORD Finish(HANDLE process)
{
    WaitForSingleObject(process, 60000);
    DWORD code = 0xFFFF;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

// Another process holds path with the sharing flags for ms milliseconds; this returns once it holds it.
HANDLE HoldFile(const std::string& path, DWORD share, DWORD ms)
{
    static int holds = 0;
    std::string name = "sorvane-held-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++holds);
    HANDLE held = CreateEventA(NULL, TRUE, FALSE, name.c_str());
    HANDLE process = Start("hold \"" + path + "\" " + std::to_string(share) + " " + std::to_string(ms) + " " + name);
    EXPECT_NE(process, (HANDLE)NULL);
    HANDLE both[2] = {held, process};
    // Woken by the event once it holds the file, or by its end should it fail to.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 30000), WAIT_OBJECT_0) << "the holder never held " << path;
    CloseHandle(held);
    return process;
}

class WriteHoldsWin32Test : public ::testing::Test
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

    HANDLE Hold(const std::string& path, DWORD share, DWORD ms) { return HoldFile(path, share, ms); }

    int Write(int keepBackup, FileWriteError* error)
    {
        return ReplaceFileWhole(save.c_str(), after.data(), after.size(), keepBackup, error);
    }

    std::string dir, save, backup;
    const Bytes before = Bytes(20000, 0x5B), after = Bytes(30000, 0xA4), olderBackup = Bytes(100, 0x42);
};

const DWORD kShareModes[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};

TEST_F(WriteHoldsWin32Test, BriefHoldOfTheSaveIsWaitedOut)
{
    for (DWORD share : kShareModes) {
        SCOPED_TRACE("share " + std::to_string(share));
        ASSERT_TRUE(WriteFileBytes(save, before));
        DeleteFileA(backup.c_str());
        HANDLE holder = Hold(save, share, 1500);
        FileWriteError error = {0, 0};
        EXPECT_EQ(Write(1, &error), 1) << "error " << error.systemError;
        EXPECT_EQ(Finish(holder), 0u);
        EXPECT_TRUE(FileBytes(save) == after);
        EXPECT_TRUE(FileBytes(backup) == before);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
    }
}

TEST_F(WriteHoldsWin32Test, BriefHoldOfTheBackupIsWaitedOut)
{
    ASSERT_TRUE(WriteFileBytes(backup, olderBackup));
    HANDLE holder = Hold(backup, 0, 1500);
    FileWriteError error = {0, 0};
    EXPECT_EQ(Write(1, &error), 1) << "error " << error.systemError;
    EXPECT_EQ(Finish(holder), 0u);
    EXPECT_TRUE(FileBytes(save) == after);
    EXPECT_TRUE(FileBytes(backup) == before);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
}

// Held for good, in any sharing mode, the save or its backup fails the write within a few seconds, and nothing of
// the write is left: no new file, no link of the former save.
TEST_F(WriteHoldsWin32Test, HoldForGoodFailsWithTheFilesAsTheyWere)
{
    ASSERT_TRUE(WriteFileBytes(backup, olderBackup));
    const struct {
        std::string held;
        DWORD share;
    } holds[] = {{save, 0}, {save, kShareModes[1]}, {save, kShareModes[2]}, {save, kShareModes[3]}, {backup, 0}};
    for (const auto& hold : holds) {
        const std::string& held = hold.held;
        SCOPED_TRACE(held + ", share " + std::to_string(hold.share));
        HANDLE holder = Hold(held, hold.share, 60000);
        FileWriteError error = {0, 0};
        EXPECT_EQ(Write(1, &error), 0);
        EXPECT_TRUE(error.systemError == ERROR_SHARING_VIOLATION || error.systemError == ERROR_ACCESS_DENIED)
            << error.systemError;
        TerminateProcess(holder, 0);
        Finish(holder);
        EXPECT_TRUE(FileBytes(save) == before);
        EXPECT_TRUE(FileBytes(backup) == olderBackup);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
    }
}

TEST_F(WriteHoldsWin32Test, ReadOnlyBackupIsReplaced)
{
    ASSERT_TRUE(WriteFileBytes(backup, olderBackup));
    ASSERT_TRUE(SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_READONLY));
    // The same bytes again change nothing: the backup stays the save as it was before them.
    for (int round = 0; round < 2; round++) {
        FileWriteError error = {0, 0};
        EXPECT_EQ(Write(1, &error), 1) << "error " << error.systemError;
        EXPECT_TRUE(FileBytes(save) == after);
        EXPECT_TRUE(FileBytes(backup) == before);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
    }
}

TEST_F(WriteHoldsWin32Test, BackupThatIsTheSaveItselfIsHandled)
{
    ASSERT_TRUE(CreateHardLinkA(backup.c_str(), save.c_str(), NULL));
    FileWriteError error = {0, 0};
    EXPECT_EQ(Write(1, &error), 1) << "error " << error.systemError;
    EXPECT_TRUE(FileBytes(save) == after);
    EXPECT_TRUE(FileBytes(backup) == before);
    EXPECT_FALSE(IsSameFile(save.c_str(), backup.c_str()));
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"}));
}

TEST_F(WriteHoldsWin32Test, HiddenSaveStaysHidden)
{
    ASSERT_TRUE(SetFileAttributesA(save.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    if (!(GetFileAttributesA(save.c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no hidden attribute for Wine";
    for (int keepBackup : {1, 0}) {
        FileWriteError error = {0, 0};
        EXPECT_EQ(Write(keepBackup, &error), 1) << "error " << error.systemError;
        EXPECT_TRUE(FileBytes(save) == after);
        DWORD attributes = GetFileAttributesA(save.c_str());
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << "backup " << keepBackup;
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_ARCHIVE) << "backup " << keepBackup;
    }
}

// Another program that looks for the save in a loop while it is written 30 times never finds it missing.
TEST_F(WriteHoldsWin32Test, LookerNeverMissesTheSave)
{
    std::string stop = JoinPath(dir, "stop");
    HANDLE looker = Start("look \"" + save + "\" \"" + stop + "\"");
    ASSERT_NE(looker, (HANDLE)NULL);
    Sleep(200);
    for (int round = 0; round < 30; round++) {
        FileWriteError error = {0, 0};
        const Bytes& next = round % 2 ? before : after;
        ASSERT_EQ(ReplaceFileWhole(save.c_str(), next.data(), next.size(), round % 3 != 0, &error), 1)
            << "round " << round << ", error " << error.systemError;
    }
    ASSERT_TRUE(WriteFileBytes(stop, Bytes(1, 0)));
    EXPECT_EQ(Finish(looker), 0u) << "looks that found no save (255: it never looked)";
}

// The transfers open the save and the quest file through the same waits: a brief hold of either, with no sharing
// at all, delays the import or the clear but does not fail it. Each write is followed by a re-read, as in the
// window, since a write acts only on the slot as it was last shown.
class TransferHoldsWin32Test : public SaveFileTest
{
};

TEST_F(TransferHoldsWin32Test, BriefHoldsOfTheSaveAndTheQuestFileAreWaitedOut)
{
    Bytes quest = PatternQuest(7, 4242, "q");
    std::string questPath = Path("held.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    for (const std::string& held : {questPath, savePath}) {
        SCOPED_TRACE(held);
        HANDLE holder = HoldFile(held, 0, 1500);
        QueueFile(&fake, questPath);
        QueueAnswer(&fake, true);
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 3), 1);
        EXPECT_EQ(Finish(holder), 0u);
        LoadTable(); // the window re-reads the save after every write, so the next one acts on what it shows
    }
    std::copy(quest.begin(), quest.end(), save.begin() + SlotStart(3));
    ExpectSaveUnchanged();
    EXPECT_TRUE(ErrorBoxes(&fake).empty());

    HANDLE holder = HoldFile(savePath, 0, 1500);
    QueueAnswer(&fake, true);
    EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 3), 1);
    EXPECT_EQ(Finish(holder), 0u);
    std::fill(save.begin() + SlotStart(3), save.begin() + SlotStart(3) + kSlotSize - 1, 0);
    ExpectSaveUnchanged();
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
}

} // namespace
