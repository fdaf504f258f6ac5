// The bounded wait for the save file's lock, the same on every platform.
#include "write/save_lock.h"

int LockSaveFile(const char* savePath, SaveLock* lock, int* busy)
{
    // Another writer holds the lock only for one write, a few milliseconds: the first pauses are short.
    int waited = 0;
    int pause = 1;
    while (!TryLockSaveFile(savePath, lock, busy)) {
        if (!*busy || waited >= kSaveLockWaitMilliseconds) return 0;
        PauseBeforeLockRetry(pause);
        waited += pause;
        if (pause < 100) pause *= 2;
    }
    return 1;
}
