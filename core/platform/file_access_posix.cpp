// File access outside Windows, and in the page, whose files live in the module's memory (emscripten's in-memory
// file system) and never reach the device. POSIX has no sharing modes, so the held open is an ordinary read-only
// open; a rename or removal that a busy file refuses for a moment (EBUSY, on some shared and network file
// systems) is tried again as the retry policy says. The staged write's steps are core/write/staged_write.cpp; here are
// the calls it makes.
#include "file_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "file_calls.h"
#include "fresh_name.h"
#include "path.h"
#include "retry_policy.h"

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

// A failed call's code, given back as the call's error.
static int Failed(int* error)
{
    *error = errno;
    return 0;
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
static int RenameFile(const char* from, const char* to, char* displaced, int* error)
{
    displaced[0] = '\0';
    struct stat info;
    if (stat(to, &info) != 0) return errno == ENOENT && RenameOver(from, to) ? 1 : Failed(error);
    char aside[kStagedPathSize];
    if (!MakeFreshName(to, kPathSeparators, ".", FreshSeed(), aside, sizeof aside)) {
        *error = ENAMETOOLONG;
        return 0;
    }
    if (!RenameOver(to, aside)) return Failed(error);
    if (!RenameOver(from, to)) {
        Failed(error);
        if (!RenameOver(aside, to)) memcpy(displaced, aside, sizeof aside);
        return 0;
    }
    (void)unlink(aside);
    return 1;
}
#else
static int RenameFile(const char* from, const char* to, char* displaced, int* error)
{
    displaced[0] = '\0';
    return RenameOver(from, to) ? 1 : Failed(error);
}
#endif

static int RemoveFile(const char* path, int* error)
{
    for (int attempt = 0;; attempt++) {
        int failed = unlink(path) != 0 && errno != ENOENT;
        if (!Retried(failed, attempt)) return failed ? Failed(error) : 1;
    }
}

static FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return kKindRegular;
    if (S_ISDIR(mode)) return kKindFolder;
    if (S_ISFIFO(mode)) return kKindFifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return kKindDevice;
    if (S_ISSOCK(mode)) return kKindSocket;
    return kKindOther;
}

static void FactsOf(const struct stat* info, FileFacts* facts)
{
    facts->exists = 1;
    facts->kind = KindOf(info->st_mode);
    facts->size = (uint64_t)info->st_size;
    facts->identity.volume = (uint64_t)info->st_dev;
    facts->identity.index = (uint64_t)info->st_ino;
    facts->mode = info->st_mode & 07777;
    facts->owner = info->st_uid;
    facts->group = info->st_gid;
}

static int Look(const char* path, FileFacts* facts, int* error)
{
    struct stat info;
    memset(facts, 0, sizeof *facts);
    if (stat(path, &info) != 0) return errno == ENOENT ? 1 : Failed(error);
    FactsOf(&info, facts);
    return 1;
}

static int MayWrite(const char* path, int* error)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed(error);
    struct stat info;
    int regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    if (!regular) *error = EINVAL;
    return regular;
}

// Opened without waiting for a FIFO's writer and without taking a terminal; the reads that follow wait as usual.
static int OpenFile(const char* path, FileOpening how, FileHandle* file, int* error)
{
    int access = how == kOpenToUpdate ? O_RDWR : O_RDONLY;
    int fd = open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed(error);
    int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        Failed(error);
        close(fd);
        return 0;
    }
    file->value = fd;
    return 1;
}

// What a folder that takes no new file answers: no permission, or a read-only file system.
static int IsFolderRefusal(int code) { return code == EACCES || code == EPERM || code == EROFS; }

static int CreateNew(const char* path, const FileFacts* like, FileHandle* file, int* error)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like ? (mode_t)like->mode : 0666);
    file->value = fd;
    if (fd >= 0) return kCallDone;
    *error = errno;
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

static int WriteAll(FileHandle file, const void* data, size_t size, int* error)
{
    const unsigned char* next = (const unsigned char*)data;
    while (size > 0) {
        ssize_t n = write((int)file.value, next, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n == 0 ? EIO : errno;
            return 0;
        }
        next += n;
        size -= (size_t)n;
    }
    return 1;
}

static int WriteAt(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written, int* error)
{
    const unsigned char* next = (const unsigned char*)data;
    *written = 0;
    while (*written < size) {
        ssize_t n = pwrite((int)file.value, next + *written, size - *written, (off_t)(offset + *written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n == 0 ? EIO : errno;
            return 0;
        }
        *written += (size_t)n;
    }
    return 1;
}

static int Seek(FileHandle file, uint64_t offset, int* error)
{
    return lseek((int)file.value, (off_t)offset, SEEK_SET) == (off_t)offset ? 1 : Failed(error);
}

// The flush asks nothing of the page's memory, but it is the step where a disk reports a failed write.
static int Flush(FileHandle file, int* error) { return fsync((int)file.value) == 0 ? 1 : Failed(error); }
static int Close(FileHandle file, int* error) { return close((int)file.value) == 0 ? 1 : Failed(error); }

static int Facts(FileHandle file, FileFacts* facts, int* error)
{
    struct stat info;
    memset(facts, 0, sizeof *facts);
    if (fstat((int)file.value, &info) != 0) return Failed(error);
    FactsOf(&info, facts);
    return 1;
}

static int Read(FileHandle file, void* buffer, size_t size, size_t* got, int* error)
{
    for (;;) {
        ssize_t n = read((int)file.value, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        *got = n > 0 ? (size_t)n : 0;
        return n >= 0 ? 1 : Failed(error);
    }
}

// The replacement takes the place of the former file, so it takes its group, its owner where this user may give
// it (root, or a file that is already this user's), and its mode last, as a change of owner clears set-id bits.
// The group alone goes first: a member of it may give it even where the owner cannot be kept.
static int Carry(const char* path, const FileFacts* facts, int* ownerNotKept, int* error)
{
    (void)error;
    struct stat made;
    int kept = lstat(path, &made) == 0;
    if (kept && made.st_gid != facts->group && lchown(path, (uid_t)-1, facts->group) != 0) kept = 0;
    if (kept && made.st_uid != facts->owner && lchown(path, facts->owner, (gid_t)-1) != 0) kept = 0;
    *ownerNotKept = !kept;
    (void)chmod(path, facts->mode);
    return 1;
}

// A file system without links (FAT32, exFAT, the page's memory) is given a copy instead.
static int LinkFile(const char* existing, const char* name, int* error)
{
    if (link(existing, name) == 0) return kCallDone;
    *error = errno;
    if (errno == EEXIST) return kCallNameTaken;
    int none = errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EMLINK || errno == ENOSYS ||
               errno == EXDEV;
    return none ? kCallNoLinks : kCallFailed;
}

int IsSameFile(const char* a, const char* b)
{
    FileFacts first, second;
    int error = 0;
    return Look(a, &first, &error) && Look(b, &second, &error) && SameIdentity(&first, &second);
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
static int Exchange(const char* a, const char* b, int* error)
{
#if defined(__linux__) && defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
    for (int attempt = 0;; attempt++) {
        int failed = renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0;
        if (!failed) return kCallDone;
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP) return kCallUnsupported;
        if (!Retried(failed, attempt)) return Failed(error);
    }
#else
    (void)a;
    (void)b;
    (void)error;
    return kCallUnsupported;
#endif
}

static int ListFolder(const char* path, void (*visit)(void* context, const char* name), void* context, int* error)
{
    char folder[kStagedPathSize];
    FolderOf(path, folder);
    DIR* dir = opendir(folder);
    if (!dir) return Failed(error);
    errno = 0;
    for (struct dirent* entry; (entry = readdir(dir)) != NULL; errno = 0)
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) visit(context, entry->d_name);
    int code = errno;
    closedir(dir);
    if (code != 0) *error = code;
    return code == 0;
}

// Only this user reads the history of their saves.
static int MakeFolder(const char* path, int* error)
{
    if (mkdir(path, 0700) == 0) return 1;
    int code = errno;
    struct stat info;
    if (code == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return 1;
    *error = code;
    return 0;
}

extern const StagedWriteCalls kPlatformWriteCalls = {
    .separators = kPathSeparators,
    .lead = ".",
    .nameTooLong = ENAMETOOLONG,
    .freshSeed = FreshSeed,
    .resolve = ResolveTarget,
    .look = Look,
    .mayWrite = MayWrite,
    .open = OpenFile,
    .createNew = CreateNew,
    .probeFolder = ProbeFolder,
    .carry = Carry,
    .link = LinkFile,
    .readyToReplace = NULL,
    .moveOver = RenameFile,
    .remove = RemoveFile,
    .removeTogether = NULL,
    .flushFolder = FlushFolder,
    .exchange = Exchange,
    .listFolder = ListFolder,
    .makeFolder = MakeFolder,
    .facts = Facts,
    .read = Read,
    .write = WriteAll,
    .writeAt = WriteAt,
    .seek = Seek,
    .flush = Flush,
    .close = Close,
};
