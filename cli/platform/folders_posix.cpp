// Folders and files on POSIX systems.
#include "folders.h"

#include <sys/stat.h>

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
