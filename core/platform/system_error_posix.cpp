// Reasons outside Windows: the C library's error texts, which the command line never localises (it keeps the
// "C" locale), and the kind of file from stat.
#include "system_error.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

void ClearSystemError(void) { errno = 0; }

void DescribeFileError(int code, const char* path, char* out, size_t size)
{
    int error = errno;
    struct stat info;
    if (path && stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        snprintf(out, size, "%s", S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    else
        snprintf(out, size, "%s", code ? strerror(code) : "");
    errno = error;
}

void DescribeFileFailure(const char* path, char* out, size_t size) { DescribeFileError(errno, path, out, size); }
