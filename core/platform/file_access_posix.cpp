// File access outside Windows. POSIX has no sharing modes, so the exclusive open is an ordinary read-only open.
#include "file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// A folder opens for reading here, where Windows refuses it; it is no save or quest file either way.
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
    // A folder opens for reading here but is no file to test.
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

// Records a failure; errno is set last, after any clean-up that could change it.
static int Fail(FileWriteError* error, int code, int folderRefused)
{
    if (error) {
        error->systemError = code;
        error->folderRefused = folderRefused;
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

// "<folder>/.<name>.<six letters>.tmp": a hidden name beside the target that no dialog or command takes for a save
// or quest file. The letters change with every call, so a file left by a killed run is never in the way.
static int MakeFreshName(const char* target, char* name)
{
    static unsigned counter = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t seed = ((uint64_t)getpid() << 32) ^ (uint64_t)now.tv_nsec ^ ((uint64_t)now.tv_sec << 20) ^
                    ++counter * 0x9E3779B97F4A7C15u;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    char letters[7];
    for (int i = 0; i < 6; i++) {
        letters[i] = kLetters[seed % 36];
        seed = seed / 36 ^ (seed << 29);
    }
    letters[6] = '\0';

    const char* slash = strrchr(target, '/');
    int folderLength = slash ? (int)(slash - target + 1) : 0;
    const char* base = target + folderLength;
    int length = snprintf(name, kStagedPathSize, "%.*s.%s.%s.tmp", folderLength, target, base, letters);
    return length > 0 && length < kStagedPathSize;
}

// Makes a new file under a fresh name beside target; gives its descriptor, or -1 with errno set.
static int CreateFresh(const char* target, mode_t mode, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!MakeFreshName(target, name)) {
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

// Writes data whole to the open new file, flushes it to the disk and closes it; gives 1 when all of it is there.
static int FinishFresh(int fd, const void* data, size_t size)
{
    int done = WriteAll(fd, (const unsigned char*)data, size) && fsync(fd) == 0;
    int code = errno;
    if (close(fd) != 0 && done) return 0;
    errno = code;
    return done;
}

// The folder's entry of a renamed file reaches the disk only with the folder's own flush. The replacement has
// happened either way; only its survival of a power cut is at stake, so a failure here is not reported.
static void FlushFolder(const char* target)
{
    char folder[kStagedPathSize];
    const char* slash = strrchr(target, '/');
    if (!slash)
        strcpy(folder, ".");
    else if (slash == target)
        strcpy(folder, "/");
    else
        snprintf(folder, sizeof folder, "%.*s", (int)(slash - target), target);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error)
{
    memset(staged, 0, sizeof *staged);
    if (!ResolveTarget(path, staged->target)) return Fail(error, ENAMETOOLONG, 0);

    // An existing target keeps its rule: a file that cannot be opened for writing is not replaced either.
    mode_t mode = 0666;
    struct stat info;
    int exists = stat(staged->target, &info) == 0;
    if (exists) {
        int fd = open(staged->target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // The replacement takes the place of the former file, so it takes its mode and owner too.
    if (exists) {
        (void)fchmod(fd, mode);
        if (info.st_uid != geteuid() || info.st_gid != getegid()) (void)fchown(fd, info.st_uid, info.st_gid);
    }
    if (!FinishFresh(fd, data, size)) {
        int code = errno;
        DiscardStagedFile(staged);
        return Fail(error, code, 0);
    }
    return 1;
}

// The target's file under a fresh name of its own: a second link to it, or a copy where the file system has no
// links.
static int KeepPrevious(const char* target, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!MakeFreshName(target, name)) {
            errno = ENAMETOOLONG;
            return 0;
        }
        if (link(target, name) == 0) return 1;
        if (errno != EEXIST) break;
    }
    if (errno == ENAMETOOLONG || errno == ENOENT) return 0;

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
    struct stat info;
    if (keep && lstat(staged->target, &info) == 0 && !KeepPrevious(staged->target, staged->previous)) {
        *code = errno;
        staged->previous[0] = '\0';
        return 0;
    }
    if (rename(staged->fresh, staged->target) != 0) {
        *code = errno;
        if (staged->previous[0]) unlink(staged->previous);
        staged->previous[0] = '\0';
        return 0;
    }
    staged->fresh[0] = '\0';
    return 1;
}

// Undoes PutInPlace with keep: the former file goes back under the target's name, or the new one is removed.
// Should the former file not go back, it stays where it is: it may be the only copy.
static void PutBack(StagedFile* staged)
{
    if (staged->previous[0])
        (void)rename(staged->previous, staged->target);
    else
        unlink(staged->target);
    staged->previous[0] = '\0';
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
        if (!fits || rename(staged.previous, backup) != 0) {
            code = fits ? errno : ENAMETOOLONG;
            PutBack(&staged);
            DiscardStagedFile(&staged);
            return Fail(error, code, 0);
        }
        staged.previous[0] = '\0';
    }
    DiscardStagedFile(&staged);
    FlushFolder(staged.target);
    return 1;
}

int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error)
{
    int code = 0;
    int placed = 0;
    while (placed < count && PutInPlace(&files[placed], 1, &code)) placed++;
    if (placed < count) {
        for (int i = placed - 1; i >= 0; i--) PutBack(&files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
        *failed = placed;
        return Fail(error, code, 0);
    }
    for (int i = 0; i < count; i++) {
        DiscardStagedFile(&files[i]);
        FlushFolder(files[i].target);
    }
    return 1;
}
