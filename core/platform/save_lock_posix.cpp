// The save file's lock outside Windows: flock on the folder that holds the save file's entry. The folder is never
// replaced, as the save file is at every write, and a lock held by a process goes with it when it ends.
#include "platform/save_lock_attempt.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/system_error.h"

// The folder of the file that a write replaces: for a save file that is a link, that of the file it names, as the
// write follows it.
static int SaveFolder(const char* savePath, char* folder, size_t size)
{
    char target[kStagedPathSize];
    return ResolvedPath(&kPlatformWriteCalls, savePath, target) && FolderOfPath(target, kPathSeparators, folder, size);
}

// A file system without such locks (some network file systems) gets the write as before the lock, unguarded.
static int HasNoLocks(int code) { return code == ENOLCK || code == EOPNOTSUPP || code == EBADF; }

int TryLockSaveFile(const char* savePath, SaveLock* lock, int* busy)
{
    *busy = 0;
    lock->handle = -1;
    char folder[PATH_MAX];
    if (!SaveFolder(savePath, folder, sizeof folder)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    // A folder that its user may write into but not list (write and search permission only) cannot be opened to
    // lock: the write goes ahead unguarded there too, as before the lock.
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        if (code == EINTR) continue;
        close(fd);
        if (HasNoLocks(code)) return 1;
        *busy = code == EWOULDBLOCK;
        errno = code;
        return 0;
    }
    lock->handle = fd;
    return 1;
}

void DescribeLockFailure(const char* savePath, char* out, size_t size) { DescribeFileFailure(savePath, out, size); }

void UnlockSaveFile(SaveLock* lock)
{
    if (lock->handle >= 0) close((int)lock->handle);
    lock->handle = -1;
}

void PauseBeforeLockRetry(int milliseconds)
{
    struct timespec pause = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}
