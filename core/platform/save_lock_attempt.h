// The platform's half of the save file's lock: one attempt to take it, letting it go, and the pause between
// attempts. The bounded wait around them is core/write/save_lock.h. Whatever the lock holds goes with the process, so a
// crash or a kill leaves nothing behind that would ever need removing by hand.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct SaveLock {
    intptr_t handle;      // the platform's handle of what is held, or -1 where the file system has no such lock
    const char* savePath; // the save file's path as locked (Windows: its lock file is removed by name too)
};

// One attempt at the lock of the save file at savePath (UTF-8 on Windows, or there the program's code page when
// it is no UTF-8). Gives 1 when it is held; 0 when not,
// with *busy 1 when another program holds it, else 0 with the system's error left for DescribeFileFailure.
int TryLockSaveFile(const char* savePath, SaveLock* lock, int* busy);

// Why the last attempt failed when no other program held the lock; call it right after. On Windows, where the lock
// is a file beside the save file, a folder in that file's place is said to be one (no wait would ever get past
// it); otherwise the system's reason, as DescribeFileFailure gives it for the save file.
void DescribeLockFailure(const char* savePath, char* out, size_t size);

// Lets go of a lock that TryLockSaveFile took.
void UnlockSaveFile(SaveLock* lock);

// Waits the given time before the next attempt.
void PauseBeforeLockRetry(int milliseconds);
