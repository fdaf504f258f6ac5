// File access in the browser page, with the save file's lock and the flush of a stream: every file lives in the
// module's memory (emscripten's in-memory file system).
// The page hands the core the bytes of the files the user chose and takes back the bytes it writes; nothing here
// reaches the device. There is no disk to flush and no other program to share with, but a write is still made
// whole beside its target and put in place in one step, so a failure leaves each file as it was, as on a disk.
#include "file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fresh_name.h"
#include "save_lock.h"
#include "stream_flush.h"

FILE* OpenStream(const char* path, const char* mode)
{
    FILE* stream = fopen(path, mode);
    if (!stream) return NULL;
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        fclose(stream);
        return NULL;
    }
    return stream;
}

int OpenExclusiveFile(const char* path, ExclusiveFile* file)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return 0;
    }
    file->handle = fd;
    return 1;
}

uint64_t ExclusiveFileSize(const ExclusiveFile* file)
{
    struct stat info;
    if (fstat((int)file->handle, &info) != 0) return 0;
    return (uint64_t)info.st_size;
}

void CloseExclusiveFile(ExclusiveFile* file)
{
    close((int)file->handle);
    file->handle = -1;
}

int IsSameFile(const char* a, const char* b)
{
    struct stat first, second;
    if (stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

static int Fail(FileWriteError* error, int code, int folderRefused)
{
    if (error) {
        error->systemError = code;
        error->folderRefused = folderRefused;
        error->ownerNotKept = 0;
    }
    errno = code;
    return 0;
}

static int Copy(char* out, size_t size, const char* text)
{
    size_t length = strlen(text);
    if (length >= size) return 0;
    memcpy(out, text, length + 1);
    return 1;
}

// A link is followed to the file it names, so that the file is replaced, not the link.
static int ResolveTarget(const char* path, char* target)
{
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path, NULL);
        if (resolved) {
            int fits = Copy(target, kStagedPathSize, resolved);
            free(resolved);
            return fits;
        }
    }
    return Copy(target, kStagedPathSize, path);
}

// "<folder>/.<name>.<six letters>.tmp", from the one fresh-name maker: hidden beside the target. Its count of
// calls alone makes each name new; memory holds nothing of another run.
static int FreshName(const char* target, char* name) { return MakeFreshName(target, "/", ".", 0, name, kStagedPathSize); }

// Emscripten's in-memory file system (3.1.6) keeps a file that a rename replaced in its table of names, and that
// file comes back once the new one is removed. So no rename here goes over another file: the other is first moved
// aside under a fresh name, and removed once the new one is in place (or put back when it cannot be).
static int MoveOver(const char* from, const char* to)
{
    struct stat info;
    if (lstat(to, &info) != 0) return rename(from, to) == 0;
    char aside[kStagedPathSize];
    if (!FreshName(to, aside)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (rename(to, aside) != 0) return 0;
    if (rename(from, to) != 0) {
        int code = errno;
        (void)rename(aside, to);
        errno = code;
        return 0;
    }
    unlink(aside);
    return 1;
}

// Makes a new file under a fresh name beside target; gives its descriptor, or -1 with errno set.
static int CreateFresh(const char* target, mode_t mode, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!FreshName(target, name)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

static int WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return 0;
        }
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

// Writes data whole to the open new file, flushes it and closes it; gives 1 when all of it is there. The flush
// asks nothing of memory, but it is the step where a disk reports a failed write, so it is checked as there.
static int FinishFresh(int fd, const void* data, size_t size)
{
    int done = WriteAll(fd, (const unsigned char*)data, size) && fsync(fd) == 0;
    int code = errno;
    if (close(fd) != 0 && done) return 0;
    errno = code;
    return done;
}

int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error)
{
    memset(staged, 0, sizeof *staged);
    if (error) *error = FileWriteError();
    if (!ResolveTarget(path, staged->target)) return Fail(error, ENAMETOOLONG, 0);

    // An existing target keeps its rule: a file that cannot be opened for writing is not replaced either.
    mode_t mode = 0666;
    struct stat info;
    int exists = stat(staged->target, &info) == 0;
    if (exists) {
        int fd = open(staged->target, O_WRONLY | O_CLOEXEC);
        if (fd < 0) return Fail(error, errno, 0);
        int regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        close(fd);
        if (!regular) return Fail(error, EINVAL, 0);
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Fail(error, errno, 0);
    }

    int fd = CreateFresh(staged->target, mode, staged->fresh);
    if (fd < 0) {
        int code = errno;
        staged->fresh[0] = '\0';
        return Fail(error, code, code == EACCES || code == EPERM || code == EROFS);
    }
    if (exists) (void)fchmod(fd, mode);
    if (!FinishFresh(fd, data, size)) {
        int code = errno;
        DiscardStagedFile(staged);
        return Fail(error, code, 0);
    }
    return 1;
}

// A copy of the target's file under a fresh name of its own (the in-memory file system has no second links).
static int KeepPrevious(const char* target, char* name)
{
    int from = open(target, O_RDONLY | O_CLOEXEC);
    if (from < 0) return 0;
    struct stat info;
    int fd = fstat(from, &info) == 0 ? CreateFresh(target, info.st_mode & 07777, name) : -1;
    if (fd < 0) {
        int code = errno;
        close(from);
        errno = code;
        return 0;
    }
    unsigned char buffer[65536];
    ssize_t n;
    int done = 1;
    while (done && (n = read(from, buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno != EINTR) done = 0;
            continue;
        }
        done = WriteAll(fd, buffer, (size_t)n);
    }
    int code = errno;
    close(from);
    if (!FinishFresh(fd, NULL, 0) || !done) {
        if (done) code = errno;
        unlink(name);
        errno = code;
        return 0;
    }
    return 1;
}

// Moves the staged file over its target in one step; with keep, the former file, if any, is kept as
// staged->previous.
static int PutInPlace(StagedFile* staged, int keep, int* code)
{
    staged->previous[0] = '\0';
    staged->replaced = 0;
    struct stat info;
    int exists = lstat(staged->target, &info) == 0;
    if (!exists && errno != ENOENT) {
        *code = errno;
        return 0;
    }
    if (keep && exists && !KeepPrevious(staged->target, staged->previous)) {
        *code = errno;
        staged->previous[0] = '\0';
        return 0;
    }
    if (!MoveOver(staged->fresh, staged->target)) {
        *code = errno;
        if (staged->previous[0]) unlink(staged->previous);
        staged->previous[0] = '\0';
        return 0;
    }
    staged->fresh[0] = '\0';
    staged->replaced = exists;
    return 1;
}

// Undoes PutInPlace with keep: the former file goes back under the target's name, or the new one is removed.
static void PutBack(StagedFile* staged)
{
    if (staged->previous[0]) {
        if (MoveOver(staged->previous, staged->target)) staged->previous[0] = '\0';
    } else if (!staged->replaced) {
        unlink(staged->target);
    }
}

void DiscardStagedFile(StagedFile* staged)
{
    if (staged->fresh[0]) unlink(staged->fresh);
    if (staged->previous[0]) unlink(staged->previous);
    staged->fresh[0] = '\0';
    staged->previous[0] = '\0';
}

int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error)
{
    StagedFile staged;
    if (!StageFile(path, data, size, &staged, error)) return 0;
    int code = 0;
    if (!PutInPlace(&staged, keepBackup, &code)) {
        DiscardStagedFile(&staged);
        return Fail(error, code, 0);
    }
    // The former file became the backup only once the new one is in place, so a failure can still be undone.
    if (keepBackup && staged.previous[0]) {
        char backup[kStagedPathSize];
        int fits = snprintf(backup, sizeof backup, "%s.bak", staged.target) < (int)sizeof backup;
        if (!fits || !MoveOver(staged.previous, backup)) {
            code = fits ? errno : ENAMETOOLONG;
            PutBack(&staged);
            DiscardStagedFile(&staged);
            return Fail(error, code, 0);
        }
        staged.previous[0] = '\0';
    }
    DiscardStagedFile(&staged);
    return 1;
}

int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error)
{
    int code = 0;
    int placed = 0;
    while (placed < count && PutInPlace(&files[placed], 1, &code)) placed++;
    if (placed < count) *failed = placed;
    if (placed < count) {
        for (int i = placed - 1; i >= 0; i--) PutBack(&files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
        return Fail(error, code, 0);
    }
    for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
    return 1;
}

// The save file's lock in memory: the page is the only program that sees its files, so the lock is always free.
int TryLockSaveFile(const char* savePath, SaveLock* lock, int* busy)
{
    (void)savePath;
    lock->handle = -1;
    *busy = 0;
    return 1;
}

void UnlockSaveFile(SaveLock* lock) { lock->handle = -1; }

void PauseBeforeLockRetry(int milliseconds) { (void)milliseconds; }

// The one write into a file in place: flushed as the whole-file writes are, where a disk reports a failed write.
int FlushStreamToDisk(FILE* stream)
{
    if (fflush(stream) != 0) return 0;
    int fd = fileno(stream);
    return fd >= 0 && fsync(fd) == 0;
}
