// Folders and files on POSIX systems.
#include "folders.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int PathExists(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

int IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int CanWriteFile(const char* path) { return access(path, W_OK) == 0; }

// The folder of the file itself, as the write replaces it: a link's target's folder.
int FolderTakesNewFile(const char* path)
{
    std::string file = path;
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path, NULL);
        if (resolved) {
            file = resolved;
            free(resolved);
        }
    }
    size_t folderLength = FolderPartLength(file);
    std::string folder = folderLength ? file.substr(0, folderLength) : std::string(".");
#ifdef O_TMPFILE
    // A file without a name: the system tests the folder as for any new file and removes it when it is closed.
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return 1;
    }
    return !(errno == EACCES || errno == EPERM || errno == EROFS);
#else
    return access(folder.c_str(), W_OK | X_OK) == 0 || !(errno == EACCES || errno == EPERM || errno == EROFS);
#endif
}

// The lock is on the folder here, which the open does not meet.
int CanHoldLockThroughOpen(const char* path)
{
    (void)path;
    return 1;
}

int MakeFolder(const char* path) { return mkdir(path, 0777) == 0; }

size_t FolderPartLength(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    if (FolderPartLength(folder) == folder.size()) return folder + name;
    return folder + "/" + name;
}
