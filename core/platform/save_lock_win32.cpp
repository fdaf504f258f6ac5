// The save file's lock on Windows: "<save file>.lock" beside it, opened without sharing and deleted when closed, so
// that a second opener gets a sharing violation and the system removes the file when its holder ends, however it
// ends. Should that removal fail (a fault of the file system), the holder removes the name once more as it lets go:
// a lock file that another program holds by then refuses that, since it shares no deletion. Where the folder takes
// no new file, the save file is written in place and not replaced, and a byte range of the save file itself is
// locked instead. Paths are UTF-8, handed to the wide forms.
#include "platform/save_lock_attempt.h"

#include <stdio.h>
#include <wchar.h>

#include <windows.h>

#include "fresh_name.h"
#include "platform/file_calls.h"
#include "platform/name_removal_win32.h"
#include "platform/path_limit.h"
#include "platform/wide_path_win32.h"
#include "platform/system_error.h"

// A range far past the end of any save file: locking it blocks no read or write of the file's bytes, which the
// platform's byte-range locks would otherwise refuse even to the holder's own other handles.
static const DWORD kLockRangeHigh = 0x40000000;

// The wide form of the save file's path with suffix after its name (cut to fit the folder, as fresh_name.h cuts a
// long one), through the file layer's own conversion (which also takes paths past MAX_PATH).
static int SuffixedWidePath(const char* savePath, const char* suffix, wchar_t* out)
{
    char path[kStagedPathSize + 8];
    if (!MakeEntryName(savePath, kPathSeparators, "", suffix, path, sizeof path)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return WidePath(path, out);
}

static int LockSaveItself(const char* savePath, SaveLock* lock, int* busy)
{
    wchar_t save[kWidePathUnits];
    if (!SuffixedWidePath(savePath, "", save)) return 0;
    HANDLE file = CreateFileW(save, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    OVERLAPPED range = {};
    range.OffsetHigh = kLockRangeHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        DWORD code = GetLastError();
        CloseHandle(file);
        *busy = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
        SetLastError(code);
        return 0;
    }
    lock->handle = (intptr_t)file;
    lock->savePath = NULL; // no lock file to remove
    return 1;
}

// A folder where the lock file goes: no holder will ever let it go.
static int LockNameIsFolder(const wchar_t* name)
{
    DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int TryLockSaveFile(const char* savePath, SaveLock* lock, int* busy)
{
    *busy = 0;
    lock->handle = -1;
    lock->savePath = savePath;
    wchar_t name[kWidePathUnits];
    if (!SuffixedWidePath(savePath, ".lock", name)) return 0;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        lock->handle = (intptr_t)file;
        return 1;
    }
    DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) {
        *busy = 1;
        return 0;
    }
    if (LockNameIsFolder(name)) {
        SetLastError(code);
        return 0;
    }
    if (code == ERROR_ACCESS_DENIED) {
        // A lock file that its last holder just let go refuses opens until it is gone; a missing one that cannot
        // be made is a folder that takes no new file.
        DWORD attributes = GetFileAttributesW(name);
        if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return LockSaveItself(savePath, lock, busy);
        *busy = 1;
    } else {
        // A file system that made the lock file and then failed the open leaves it: it goes with this failure.
        RemoveNameIfStill(name);
    }
    SetLastError(code);
    return 0;
}

void DescribeLockFailure(const char* savePath, char* out, size_t size)
{
    DWORD code = GetLastError();
    wchar_t name[kWidePathUnits];
    if (SuffixedWidePath(savePath, ".lock", name) && LockNameIsFolder(name)) {
        snprintf(out, size,
                 "a folder of the save file's name with \".lock\" stands where its lock goes; move or rename that "
                 "folder");
        SetLastError(code);
        return;
    }
    SetLastError(code);
    DescribeFileFailure(savePath, out, size);
}

void UnlockSaveFile(SaveLock* lock)
{
    if (lock->handle == -1) return;
    wchar_t name[kWidePathUnits];
    int lockFile = lock->savePath && SuffixedWidePath(lock->savePath, ".lock", name);
    CloseHandle((HANDLE)lock->handle);
    lock->handle = -1;
    // The lock file went as it closed, unless the system's removal failed; the save file itself locked in a folder
    // that takes no new file has no lock file.
    if (lockFile) RemoveNameIfStill(name);
}

void PauseBeforeLockRetry(int milliseconds) { Sleep((DWORD)milliseconds); }
