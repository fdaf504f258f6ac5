// File access outside Windows. POSIX has no sharing modes, so the exclusive open is an ordinary read-only open.
#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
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
