/* Preloaded into the command line by the fault tests (LD_PRELOAD), never part of the program itself: counts the
 * calls that look at (stat, lstat), open, read, write, flush, lock, rename, link, remove or close a file, and at the
 * Nth of them fails it or kills the process there. Set by the environment:
 *   SORVANE_FAULT_AT     the call to act at, counted from 1 (none: only count)
 *   SORVANE_FAULT_ACTION "kill", "eio" or "enospc"; enospc only fails the calls that write
 *   SORVANE_FAULT_COUNT  a file that gets the number of calls made and, per call, "N name" lines, at exit
 *   SORVANE_FAULT_NO_NEW_FILES  when set, every open that makes a new file (O_CREAT | O_EXCL) is refused with
 *                        EACCES, as in a folder that takes no new file (which root's own runs never meet)
 *   SORVANE_FAULT_NO_EXCHANGE   when set, renameat2 says EINVAL, as a file system that cannot swap two names
 * stdio's own calls are counted too, since the C library reaches the system from inside them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kActNone, kActKill, kActEio, kActEnospc };

static long calls;
static long faultAt = -1;
static int action = kActNone;
static int noNewFiles;
static int noExchange;
static char names[4096][8];

__attribute__((constructor)) static void Setup(void)
{
    const char* at = getenv("SORVANE_FAULT_AT");
    const char* what = getenv("SORVANE_FAULT_ACTION");
    if (at && *at) faultAt = atol(at);
    if (what && strcmp(what, "kill") == 0) action = kActKill;
    if (what && strcmp(what, "eio") == 0) action = kActEio;
    if (what && strcmp(what, "enospc") == 0) action = kActEnospc;
    noNewFiles = getenv("SORVANE_FAULT_NO_NEW_FILES") != NULL;
    noExchange = getenv("SORVANE_FAULT_NO_EXCHANGE") != NULL;
}

/* Written with the system call itself: the library's own wrappers must not count the report. */
__attribute__((destructor)) static void Report(void)
{
    const char* path = getenv("SORVANE_FAULT_COUNT");
    if (!path || !*path) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[64];
    int n = snprintf(line, sizeof line, "%ld\n", calls);
    syscall(SYS_write, fd, line, (size_t)n);
    for (long i = 0; i < calls && i < 4096; i++) {
        n = snprintf(line, sizeof line, "%ld %s\n", i + 1, names[i]);
        syscall(SYS_write, fd, line, (size_t)n);
    }
    syscall(SYS_close, fd);
}

/* Gives the errno to fail this call with, or 0 to let it through; kills the process when asked. */
static int Fault(const char* name, int writes)
{
    calls++;
    if (calls <= 4096) snprintf(names[calls - 1], sizeof names[0], "%s", name);
    if (calls != faultAt) return 0;
    switch (action) {
    case kActKill: kill(getpid(), SIGKILL); return 0;
    case kActEio: return EIO;
    case kActEnospc: return writes ? ENOSPC : 0;
    }
    return 0;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

#define FAIL_INT(name, writes)                                                                                        \
    do {                                                                                                               \
        int code = Fault(name, writes);                                                                                \
        if (code) {                                                                                                    \
            errno = code;                                                                                              \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)

static int ModeOf(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0; }

#define REFUSE_NEW_FILE(flags)                                                                                        \
    do {                                                                                                               \
        if (noNewFiles && ((flags) & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {                                      \
            errno = EACCES;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int mode = ModeOf(flags, args);
    va_end(args);
    FAIL_INT("open", 0);
    REFUSE_NEW_FILE(flags);
    return REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int mode = ModeOf(flags, args);
    va_end(args);
    FAIL_INT("open", 0);
    REFUSE_NEW_FILE(flags);
    return REAL(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int mode = ModeOf(flags, args);
    va_end(args);
    FAIL_INT("openat", 0);
    REFUSE_NEW_FILE(flags);
    return REAL(openat)(dir, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    FAIL_INT("read", 0);
    return REAL(read)(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    FAIL_INT("write", 1);
    return REAL(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    FAIL_INT("pwrite", 1);
    return REAL(pwrite)(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    FAIL_INT("pwrite", 1);
    return REAL(pwrite64)(fd, buffer, size, offset);
}

int fstat(int fd, struct stat* info)
{
    FAIL_INT("fstat", 0);
    return REAL(fstat)(fd, info);
}

int fstat64(int fd, struct stat64* info)
{
    FAIL_INT("fstat", 0);
    return REAL(fstat64)(fd, info);
}

off_t lseek(int fd, off_t offset, int whence)
{
    FAIL_INT("lseek", 0);
    return REAL(lseek)(fd, offset, whence);
}

int fsync(int fd)
{
    FAIL_INT("fsync", 0);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    FAIL_INT("fdatasync", 0);
    return REAL(fdatasync)(fd);
}

int rename(const char* from, const char* to)
{
    FAIL_INT("rename", 0);
    return REAL(rename)(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    FAIL_INT("renameat2", 0);
    if (noExchange) {
        errno = EINVAL;
        return -1;
    }
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    FAIL_INT("link", 0);
    return REAL(link)(from, to);
}

/* Looking whether a file is there: an error here is no "missing". */
int stat(const char* path, struct stat* info)
{
    FAIL_INT("stat", 0);
    return REAL(stat)(path, info);
}

int lstat(const char* path, struct stat* info)
{
    FAIL_INT("lstat", 0);
    return REAL(lstat)(path, info);
}

int flock(int fd, int operation)
{
    FAIL_INT("flock", 0);
    return REAL(flock)(fd, operation);
}

int unlink(const char* path)
{
    FAIL_INT("unlink", 0);
    return REAL(unlink)(path);
}

/* A close that fails has still closed the descriptor, as on Linux. */
int close(int fd)
{
    int code = Fault("close", 0);
    int closed = REAL(close)(fd);
    if (!code) return closed;
    errno = code;
    return -1;
}

FILE* fopen(const char* path, const char* mode)
{
    int code = Fault("fopen", 0);
    if (code) {
        errno = code;
        return NULL;
    }
    return REAL(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    int code = Fault("fopen", 0);
    if (code) {
        errno = code;
        return NULL;
    }
    return REAL(fopen64)(path, mode);
}

/* A stream that fails keeps its error indicator set, as after a failed read or write of its own. */
static void MarkError(FILE* stream, int code)
{
    stream->_flags |= _IO_ERR_SEEN;
    errno = code;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    int code = Fault("fread", 0);
    if (code) {
        MarkError(stream, code);
        return 0;
    }
    return REAL(fread)(buffer, size, count, stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    int code = Fault("fwrite", 1);
    if (code) {
        MarkError(stream, code);
        return 0;
    }
    return REAL(fwrite)(buffer, size, count, stream);
}

int fgetc(FILE* stream)
{
    int code = Fault("fgetc", 0);
    if (code) {
        MarkError(stream, code);
        return EOF;
    }
    return REAL(fgetc)(stream);
}

int fseek(FILE* stream, long offset, int whence)
{
    FAIL_INT("fseek", 0);
    return REAL(fseek)(stream, offset, whence);
}

int fflush(FILE* stream)
{
    int code = Fault("fflush", 1);
    if (code && stream) {
        MarkError(stream, code);
        return EOF;
    }
    return REAL(fflush)(stream);
}

int fclose(FILE* stream)
{
    int code = Fault("fclose", 1);
    int closed = REAL(fclose)(stream);
    if (!code) return closed;
    errno = code;
    return EOF;
}
