/* Preloaded into a Wine server of the tests' own (LD_PRELOAD), never part of the program: the server makes, opens
 * and removes the files of every Windows program of its prefix, so a fault here is one that the file system gave
 * sorvane-cli.exe. Set by the server's environment:
 *   SORVANE_SERVER_UNLINKS        a name's end: the removals of paths that end so are counted
 *   SORVANE_SERVER_FAIL_UNLINK_AT the one of them, counted from 1, that fails with EIO, the file staying (as when
 *                                 the system's removal of a file closed for deletion fails); none: only counted
 *   SORVANE_SERVER_NO_NEW_FILES   a folder: every open that would make a new file in it is refused with EACCES, as
 *                                 in a folder that takes no new file (which root's own runs never meet)
 *   SORVANE_SERVER_LOG            a file: gets a line per open refused so, "new NAME", and per removal counted,
 *                                 "unlink NAME" (each name without its folder) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static long unlinks;

static int EndsWith(const char* text, const char* end)
{
    size_t length = strlen(text), endLength = strlen(end);
    return length >= endLength && strcmp(text + length - endLength, end) == 0;
}

/* The server reaches a file under the prefix's drive link ("<prefix>/dosdevices/z:/tmp/..."): the folder is told
 * by the end of the path's folder part. */
static const char* NewFileRefused(const char* path, int flags)
{
    const char* folder = getenv("SORVANE_SERVER_NO_NEW_FILES");
    if (!folder || !*folder || !(flags & O_CREAT)) return NULL;
    const char* name = strrchr(path, '/');
    if (!name) return NULL;
    size_t folderLength = strlen(folder), length = (size_t)(name - path);
    if (length < folderLength || strncmp(path + length - folderLength, folder, folderLength) != 0) return NULL;
    struct stat info;
    if (!(flags & O_EXCL) && stat(path, &info) == 0) return NULL; /* opens a file that is there */
    return name + 1;
}

/* Written with the system call itself: the library's own wrappers would come back here. */
static void Log(const char* what, const char* name)
{
    const char* path = getenv("SORVANE_SERVER_LOG");
    if (!path || !*path) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[512];
    int n = snprintf(line, sizeof line, "%s %s\n", what, name);
    if (n > 0 && (size_t)n < sizeof line) syscall(SYS_write, fd, line, (size_t)n);
    syscall(SYS_close, fd);
}

static int ModeOf(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0; }

#define REFUSE_NEW_FILE(path, flags)                                                                                   \
    do {                                                                                                               \
        const char* refused = NewFileRefused(path, flags);                                                             \
        if (refused) {                                                                                                 \
            Log("new", refused);                                                                                       \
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
    REFUSE_NEW_FILE(path, flags);
    return REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int mode = ModeOf(flags, args);
    va_end(args);
    REFUSE_NEW_FILE(path, flags);
    return REAL(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int mode = ModeOf(flags, args);
    va_end(args);
    REFUSE_NEW_FILE(path, flags);
    return REAL(openat)(dir, path, flags, mode);
}

int unlink(const char* path)
{
    const char* end = getenv("SORVANE_SERVER_UNLINKS");
    if (end && *end && EndsWith(path, end)) {
        const char* name = strrchr(path, '/');
        Log("unlink", name ? name + 1 : path);
        const char* at = getenv("SORVANE_SERVER_FAIL_UNLINK_AT");
        if (at && ++unlinks == atol(at)) {
            errno = EIO;
            return -1;
        }
    }
    return REAL(unlink)(path);
}
