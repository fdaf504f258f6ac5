// File access outside Windows. POSIX has no sharing modes, so the exclusive open is an ordinary read-only open; a
// rename or removal that a busy file refuses for a moment (EBUSY, on some shared and network file systems) is
// tried again as the retry policy says.
#include "file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "fresh_name.h"
#include "retry_policy.h"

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

// "<folder>/.<name>.<six letters>.tmp", from the one fresh-name maker: hidden beside the target.
static int FreshName(const char* target, char* name)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t seed = ((uint64_t)getpid() << 32) ^ (uint64_t)now.tv_nsec ^ ((uint64_t)now.tv_sec << 20);
    return MakeFreshName(target, "/", ".", seed, name, kStagedPathSize);
}

// Tries a rename or removal again while the file system says the file is busy.
static int Retried(int done, int attempt)
{
    if (done == 0) return 0;
    int code = errno;
    int pause = code == EBUSY ? RetryPause(attempt) : -1;
    if (pause < 0) return 0;
    struct timespec wait = {0, pause * 1000000L};
    nanosleep(&wait, NULL);
    errno = code;
    return 1;
}

static int RenameFile(const char* from, const char* to)
{
    for (int attempt = 0;; attempt++) {
        int failed = rename(from, to) != 0;
        if (!Retried(failed, attempt)) return !failed;
    }
}

// Gives 1 when path names no file any more, also when it named none.
static int RemoveFile(const char* path)
{
    for (int attempt = 0;; attempt++) {
        int failed = unlink(path) != 0 && errno != ENOENT;
        if (!Retried(failed, attempt)) return !failed;
    }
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
    if (error) *error = FileWriteError();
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
    // The replacement takes the place of the former file, so it takes its group, its owner where this user may
    // give it (root, or a file that is already this user's), and its mode last, as a change of owner clears
    // set-id bits. The group alone goes first: a member of it may give it even where the owner cannot be kept.
    if (exists) {
        struct stat made;
        int kept = fstat(fd, &made) == 0;
        if (kept && made.st_gid != info.st_gid && fchown(fd, (uid_t)-1, info.st_gid) != 0) kept = 0;
        if (kept && made.st_uid != info.st_uid && fchown(fd, info.st_uid, (gid_t)-1) != 0) kept = 0;
        if (!kept && error) error->ownerNotKept = 1;
        (void)fchmod(fd, mode);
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
        if (!FreshName(target, name)) {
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
        RemoveFile(name);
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
    if (!RenameFile(staged->fresh, staged->target)) {
        *code = errno;
        if (staged->previous[0]) RemoveFile(staged->previous);
        staged->previous[0] = '\0';
        return 0;
    }
    staged->fresh[0] = '\0';
    staged->replaced = exists;
    return 1;
}

// Undoes PutInPlace with keep: the former file goes back under the target's name, or the new one is removed.
// Should the former file not go back, it stays where it is: it may be the only copy.
static void PutBack(StagedFile* staged)
{
    if (staged->previous[0]) {
        if (RenameFile(staged->previous, staged->target)) staged->previous[0] = '\0';
    } else if (!staged->replaced) {
        RemoveFile(staged->target);
    }
}

void DiscardStagedFile(StagedFile* staged)
{
    if (staged->fresh[0]) RemoveFile(staged->fresh);
    if (staged->previous[0]) RemoveFile(staged->previous);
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
    // A backup that already is the former file (a link of the save) stays: a rename between two links of one file
    // would do nothing and leave the fresh name behind.
    if (keepBackup && staged.previous[0]) {
        char backup[kStagedPathSize];
        int fits = snprintf(backup, sizeof backup, "%s.bak", staged.target) < (int)sizeof backup;
        struct stat kept, older;
        int same = fits && lstat(staged.previous, &kept) == 0 && lstat(backup, &older) == 0 &&
                   kept.st_dev == older.st_dev && kept.st_ino == older.st_ino;
        if (!fits || !(same ? RemoveFile(staged.previous) : RenameFile(staged.previous, backup))) {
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
    if (placed < count) *failed = placed;
    if (placed < count) {
        for (int i = placed - 1; i >= 0; i--) PutBack(&files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
        return Fail(error, code, 0);
    }
    for (int i = 0; i < count; i++) {
        DiscardStagedFile(&files[i]);
        FlushFolder(files[i].target);
    }
    return 1;
}
