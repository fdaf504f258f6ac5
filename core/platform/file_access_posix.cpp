// File access outside Windows, and in the page, whose files live in the module's memory (emscripten's in-memory
// file system) and never reach the device. POSIX has no sharing modes, so the exclusive open is an ordinary
// read-only open; a rename or removal that a busy file refuses for a moment (EBUSY, on some shared and network file
// systems) is tried again as the retry policy says. The staged write's steps are core/write/staged_write.cpp; here are
// the calls it makes.
#include "file_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "file_calls.h"
#include "fresh_name.h"
#include "path.h"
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

static uint64_t FreshSeed(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return ((uint64_t)getpid() << 32) ^ (uint64_t)now.tv_nsec ^ ((uint64_t)now.tv_sec << 20);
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

static int RenameOver(const char* from, const char* to)
{
    for (int attempt = 0;; attempt++) {
        int failed = rename(from, to) != 0;
        if (!Retried(failed, attempt)) return !failed;
    }
}

#ifdef __EMSCRIPTEN__
// Emscripten's in-memory file system (3.1.6) keeps a file that a rename replaced in its table of names, and that
// file comes back once the new one is removed: no rename here goes over another file. The other file first goes
// aside under a fresh name, and is removed once the new one is in place, or put back when it cannot be. Should it
// not go back either, its name is told, and the write puts it back.
static int RenameFile(const char* from, const char* to, char* displaced)
{
    displaced[0] = '\0';
    struct stat info;
    if (stat(to, &info) != 0) return errno == ENOENT && RenameOver(from, to);
    char aside[kStagedPathSize];
    if (!MakeFreshName(to, kPathSeparators, ".", FreshSeed(), aside, sizeof aside)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (!RenameOver(to, aside)) return 0;
    if (!RenameOver(from, to)) {
        int code = errno;
        if (!RenameOver(aside, to)) memcpy(displaced, aside, sizeof aside);
        errno = code;
        return 0;
    }
    (void)unlink(aside);
    return 1;
}
#else
static int RenameFile(const char* from, const char* to, char* displaced)
{
    displaced[0] = '\0';
    return RenameOver(from, to);
}
#endif

static int RemoveFile(const char* path)
{
    for (int attempt = 0;; attempt++) {
        int failed = unlink(path) != 0 && errno != ENOENT;
        if (!Retried(failed, attempt)) return !failed;
    }
}

static int Look(const char* path, FileFacts* facts)
{
    struct stat info;
    memset(facts, 0, sizeof *facts);
    if (stat(path, &info) != 0) return errno == ENOENT;
    facts->exists = 1;
    facts->folder = S_ISDIR(info.st_mode);
    facts->mode = info.st_mode & 07777;
    facts->owner = info.st_uid;
    facts->group = info.st_gid;
    return 1;
}

static int MayWrite(const char* path)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info;
    int regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    if (!regular) errno = EINVAL;
    return regular;
}

// What a folder that takes no new file answers: no permission, or a read-only file system.
static int IsFolderRefusal(int code) { return code == EACCES || code == EPERM || code == EROFS; }

static int CreateNew(const char* path, const FileFacts* like, intptr_t* file)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? (mode_t)like->mode : 0666);
    *file = fd;
    if (fd >= 0) return kCallDone;
    if (errno == EEXIST) return kCallNameTaken;
    return IsFolderRefusal(errno) ? kCallFolderRefused : kCallFailed;
}

// The folder part of path, or "." when it has none.
static void FolderOf(const char* path, char* folder)
{
    (void)FolderOfPath(path, kPathSeparators, folder, kStagedPathSize);
}

static int ProbeFolder(const char* path)
{
    char folder[kStagedPathSize];
    FolderOf(path, folder);
#ifdef O_TMPFILE
    // A file without a name: the system tests the folder as for any new file and removes it when it is closed.
    int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return kCallDone;
    }
    return IsFolderRefusal(errno) ? kCallFolderRefused : kCallFailed;
#else
    if (access(folder, W_OK | X_OK) == 0) return kCallDone;
    return IsFolderRefusal(errno) ? kCallFolderRefused : kCallFailed;
#endif
}

static int WriteAll(intptr_t file, const void* data, size_t size)
{
    const unsigned char* next = (const unsigned char*)data;
    while (size > 0) {
        ssize_t n = write((int)file, next, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return 0;
        }
        next += n;
        size -= (size_t)n;
    }
    return 1;
}

// The flush asks nothing of the page's memory, but it is the step where a disk reports a failed write.
static int Flush(intptr_t file) { return fsync((int)file) == 0; }
static int Close(intptr_t file) { return close((int)file) == 0; }

static int OpenRead(const char* path, intptr_t* file)
{
    *file = open(path, O_RDONLY | O_CLOEXEC);
    return *file >= 0;
}

static int Read(intptr_t file, void* buffer, size_t size, size_t* got)
{
    for (;;) {
        ssize_t n = read((int)file, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        *got = n > 0 ? (size_t)n : 0;
        return n >= 0;
    }
}

// The replacement takes the place of the former file, so it takes its group, its owner where this user may give
// it (root, or a file that is already this user's), and its mode last, as a change of owner clears set-id bits.
// The group alone goes first: a member of it may give it even where the owner cannot be kept.
static int Carry(const char* path, const FileFacts* facts, int* ownerNotKept)
{
    struct stat made;
    int kept = lstat(path, &made) == 0;
    if (kept && made.st_gid != facts->group && lchown(path, (uid_t)-1, facts->group) != 0) kept = 0;
    if (kept && made.st_uid != facts->owner && lchown(path, facts->owner, (gid_t)-1) != 0) kept = 0;
    *ownerNotKept = !kept;
    (void)chmod(path, facts->mode);
    return 1;
}

// A file system without links (FAT32, exFAT, the page's memory) is given a copy instead.
static int LinkFile(const char* existing, const char* name)
{
    if (link(existing, name) == 0) return kCallDone;
    if (errno == EEXIST) return kCallNameTaken;
    int none = errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EMLINK || errno == ENOSYS ||
               errno == EXDEV;
    return none ? kCallNoLinks : kCallFailed;
}

static int SameFile(const char* a, const char* b, int* same)
{
    struct stat first, second;
    if (stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
    *same = first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return 1;
}

int IsSameFile(const char* a, const char* b)
{
    int same = 0;
    return SameFile(a, b, &same) && same;
}

// The folder's entry of a renamed file reaches the disk only with the folder's own flush.
static void FlushFolder(const char* target)
{
    char folder[kStagedPathSize];
    FolderOf(target, folder);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

// Linux swaps two names in one step where the file system can; elsewhere, and on a file system that cannot (it
// says EINVAL), the swap is made of moves.
static int Exchange(const char* a, const char* b)
{
#if defined(__linux__) && defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
    for (int attempt = 0;; attempt++) {
        int failed = renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0;
        if (!failed) return kCallDone;
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP) return kCallUnsupported;
        if (!Retried(failed, attempt)) return kCallFailed;
    }
#else
    (void)a;
    (void)b;
    return kCallUnsupported;
#endif
}

static int ListFolder(const char* path, void (*visit)(void* context, const char* name), void* context)
{
    char folder[kStagedPathSize];
    FolderOf(path, folder);
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    errno = 0;
    for (struct dirent* entry; (entry = readdir(dir)) != NULL; errno = 0)
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) visit(context, entry->d_name);
    int code = errno;
    closedir(dir);
    errno = code;
    return code == 0;
}

static int LastError(void) { return errno; }
static void SetError(int code) { errno = code; }

extern const StagedWriteCalls kPlatformWriteCalls = {
    .separators = kPathSeparators,
    .lead = ".",
    .nameTooLong = ENAMETOOLONG,
    .lastError = LastError,
    .setLastError = SetError,
    .freshSeed = FreshSeed,
    .resolve = ResolveTarget,
    .look = Look,
    .mayWrite = MayWrite,
    .createNew = CreateNew,
    .probeFolder = ProbeFolder,
    .write = WriteAll,
    .flush = Flush,
    .close = Close,
    .openRead = OpenRead,
    .read = Read,
    .carry = Carry,
    .link = LinkFile,
    .readyToReplace = NULL,
    .moveOver = RenameFile,
    .sameFile = SameFile,
    .remove = RemoveFile,
    .removeTogether = NULL,
    .flushFolder = FlushFolder,
    .exchange = Exchange,
    .listFolder = ListFolder,
};
