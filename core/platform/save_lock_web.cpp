// The save file's lock in the page: the page is the only program that sees its files in memory, so the lock is
// always free.
#include "platform/save_lock_attempt.h"

#include "platform/system_error.h"

int TryLockSaveFile(const char* savePath, SaveLock* lock, int* busy)
{
    (void)savePath;
    lock->handle = -1;
    *busy = 0;
    return 1;
}

void DescribeLockFailure(const char* savePath, char* out, size_t size) { DescribeFileFailure(savePath, out, size); }

void UnlockSaveFile(SaveLock* lock) { lock->handle = -1; }

void PauseBeforeLockRetry(int milliseconds) { (void)milliseconds; }
