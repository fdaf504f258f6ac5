// The save file's lock on Windows: a lock file beside the save file that a second holder waits for, that goes away
// when its holder lets go or is killed, and that a long or non-ASCII path reaches too.
#include <windows.h>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "platform/name_removal_win32.h"
#include "platform/wide_text_win32.h"
#include "save_fixture.h"
#include "write/save_lock.h"

namespace
{

bool LockFileExists(const std::string& savePath)
{
    wchar_t wide[1024];
    if (!Utf8ToWide((savePath + ".lock").c_str(), wide, 1024)) return false;
    return GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

class SaveLockWin32Test : public SaveFileTest
{
protected:
    // Import into slot 2, clear slot 6 and export slot 1, each answered Yes and given its file: every one is
    // refused (its error boxes are the test's to read).
    void ExpectEveryOperationRefused()
    {
        std::string quest = Path("in.que");
        ASSERT_TRUE(WriteFileBytes(quest, PatternQuest(2, 9999, "q")));
        QueueFile(&fake, quest);
        QueueAnswer(&fake, true);
        QueueAnswer(&fake, true);
        QueueFile(&fake, Path("out.que"));
        EXPECT_EQ(ImportQuest(&fake.ui, &table, 2), 0);
        EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 6), 0);
        EXPECT_EQ(ExportQuest(&fake.ui, &table, 1), 0);
    }
};

TEST_F(SaveLockWin32Test, ASecondHolderWaitsThenIsToldItIsBusy)
{
    SaveLock first, second;
    int busy = 1;
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &first, &busy), 1);
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(LockFileExists(savePath));
    EXPECT_EQ(LockSaveFile(savePath.c_str(), &second, &busy), 0);
    EXPECT_EQ(busy, 1);

    UnlockSaveFile(&first);
    EXPECT_FALSE(LockFileExists(savePath)) << "the lock file outlived its holder";
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &second, &busy), 1);
    UnlockSaveFile(&second);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

// A lock file that outlived its holder (the system's removal of it at the close failed) stands in no one's way: the
// next writer takes it over, and it goes when that one lets go.
TEST_F(SaveLockWin32Test, LockFileLeftBehindIsTakenOverAndRemoved)
{
    wchar_t wide[1024];
    ASSERT_TRUE(Utf8ToWide((savePath + ".lock").c_str(), wide, 1024));
    HANDLE left = CreateFileW(wide, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, NULL);
    ASSERT_NE(left, INVALID_HANDLE_VALUE);
    CloseHandle(left);

    SaveLock lock;
    int busy = 1;
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &lock, &busy), 1);
    EXPECT_EQ(busy, 0);
    UnlockSaveFile(&lock);
    EXPECT_FALSE(LockFileExists(savePath)) << "the lock file left behind stayed";
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

// A holder that lets go removes its lock file's name once more, should the system's removal at the close have
// failed. By then another may hold a lock file of that name: it shares no deletion, so it stays, still held.
TEST_F(SaveLockWin32Test, ALateRemovalLeavesTheNextHoldersLock)
{
    SaveLock first, second, third;
    int busy = 0;
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &first, &busy), 1);
    UnlockSaveFile(&first);
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &second, &busy), 1);
    wchar_t wide[1024];
    ASSERT_TRUE(Utf8ToWide((savePath + ".lock").c_str(), wide, 1024));
    RemoveNameIfStill(wide); // the first holder's second try, come late
    EXPECT_TRUE(LockFileExists(savePath)) << "the next holder's lock file was removed";
    EXPECT_EQ(LockSaveFile(savePath.c_str(), &third, &busy), 0);
    EXPECT_EQ(busy, 1) << "the next holder's lock was not seen";
    UnlockSaveFile(&second);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

// Every operation refuses with its own code and the reason while another holds the lock, and writes nothing.
TEST_F(SaveLockWin32Test, OperationsRefuseWhileAnotherHolds)
{
    SaveLock other;
    int busy = 0;
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &other, &busy), 1);
    ExpectEveryOperationRefused();
    UnlockSaveFile(&other);

    std::vector<FakeBox> errors = ErrorBoxes(&fake);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, "ErrorCode 0x00001000\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[1].text, "ErrorCode 0x00000A00\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[2].text, "ErrorCode 0x00001100\n\nセーブデータが開けません。");
    for (const FakeBox& box : errors) EXPECT_EQ(box.reason, "another program is writing the save file");
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.que", "save.bin"}));
}

// Run by the next test in a process of its own: takes the lock of the save file named in the environment, says so
// on stdout and waits to be killed.
TEST(SaveLockWin32Holder, HoldsUntilKilled)
{
    const char* save = getenv("SORVANE_TEST_HOLD_LOCK");
    if (!save) GTEST_SKIP() << "only as the helper process of KilledHolderLeavesNothing";
    SaveLock lock;
    int busy = 0;
    ASSERT_EQ(LockSaveFile(save, &lock, &busy), 1);
    printf("held\n");
    fflush(stdout);
    Sleep(60000);
}

TEST_F(SaveLockWin32Test, KilledHolderLeavesNothing)
{
    char exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(NULL, exe, sizeof exe), 0u);
    SetEnvironmentVariableA("SORVANE_TEST_HOLD_LOCK", savePath.c_str());
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE readEnd, writeEnd;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writeEnd;
    start.hStdError = writeEnd;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process;
    std::string line = std::string("\"") + exe + "\" --gtest_filter=SaveLockWin32Holder.HoldsUntilKilled";
    BOOL started = CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, 0, NULL, NULL, &start, &process);
    SetEnvironmentVariableA("SORVANE_TEST_HOLD_LOCK", NULL);
    CloseHandle(writeEnd);
    ASSERT_TRUE(started);

    // gtest's own lines come first; the helper's word comes once the lock is held (text mode: "\r\n" after it).
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (output.find("\nheld\r") == std::string::npos && ReadFile(readEnd, buffer, sizeof buffer, &got, NULL) && got)
        output.append(buffer, got);
    bool held = output.find("\nheld\r") != std::string::npos;

    SaveLock mine;
    int busy = 0;
    if (held) {
        EXPECT_EQ(LockSaveFile(savePath.c_str(), &mine, &busy), 0);
        EXPECT_EQ(busy, 1) << "the other process's lock was not seen";
    }
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    ASSERT_TRUE(held) << output;
    EXPECT_FALSE(LockFileExists(savePath)) << "a killed holder left its lock file";
    ASSERT_EQ(LockSaveFile(savePath.c_str(), &mine, &busy), 1);
    UnlockSaveFile(&mine);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"save.bin"});
}

// A folder where the lock file goes is no other program: it is not waited for, and every operation is refused at
// once with its own code and a reason that says what stands in the way, writing nothing.
TEST_F(SaveLockWin32Test, AFolderInTheLockFilesPlaceIsSaidToBeOne)
{
    ASSERT_TRUE(CreateDirectoryA((savePath + ".lock").c_str(), NULL));
    SaveLock lock;
    int busy = 1;
    EXPECT_EQ(LockSaveFile(savePath.c_str(), &lock, &busy), 0);
    EXPECT_EQ(busy, 0);

    ExpectEveryOperationRefused();

    std::vector<FakeBox> errors = ErrorBoxes(&fake);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, "ErrorCode 0x00001000\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[1].text, "ErrorCode 0x00000A00\n\nセーブデータが開けません。");
    EXPECT_EQ(errors[2].text, "ErrorCode 0x00001100\n\nセーブデータが開けません。");
    for (const FakeBox& box : errors)
        EXPECT_EQ(box.reason,
                  "a folder of the save file's name with \".lock\" stands where its lock goes; move or rename that "
                  "folder");
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.que", "save.bin", "save.bin.lock"}));
}

// A save path whose lock file's name passes MAX_PATH and one with letters no code page spells are locked as well.
TEST_F(SaveLockWin32Test, LongAndNonAsciiPathsAreLocked)
{
    std::string longFolder = dir + "\\" + std::string(150, 'f');
    ASSERT_TRUE(CreateDirectoryA(longFolder.c_str(), NULL));
    std::string longSave = longFolder + "\\" + std::string(250 - longFolder.size(), 's') + ".bin";
    ASSERT_GE(longSave.size(), 255u);
    ASSERT_LT(longSave.size(), 260u);

    wchar_t wideFolder[MAX_PATH];
    std::string utf8Folder = dir + "\\\xED\x95\x9C\xEA\xB8\x80 Cr\xC3\xA8me"; // 한글 Crème
    ASSERT_TRUE(Utf8ToWide(utf8Folder.c_str(), wideFolder, MAX_PATH));
    ASSERT_TRUE(CreateDirectoryW(wideFolder, NULL));
    std::string utf8Save = utf8Folder + "\\save.bin";
    for (const std::string& path : {longSave, utf8Save}) {
        SCOPED_TRACE(path);
        SaveLock first, second;
        int busy = 0;
        ASSERT_EQ(LockSaveFile(path.c_str(), &first, &busy), 1);
        EXPECT_EQ(LockSaveFile(path.c_str(), &second, &busy), 0);
        EXPECT_EQ(busy, 1);
        UnlockSaveFile(&first);
        EXPECT_EQ(LockSaveFile(path.c_str(), &second, &busy), 1);
        UnlockSaveFile(&second);
    }
    EXPECT_TRUE(ListFolder(longFolder).empty());
}

} // namespace
