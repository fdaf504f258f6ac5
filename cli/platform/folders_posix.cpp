// Folders and files on POSIX systems.
#include "folders.h"

#include <string.h>
#include <sys/stat.h>

#include "platform/path.h"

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

// Room for both and a separator, so the join always fits.
std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    std::string joined(folder.size() + strlen(name) + 2, '\0');
    (void)JoinPath(folder.c_str(), name, kPathSeparators, &joined[0], joined.size());
    joined.resize(strlen(joined.c_str()));
    return joined;
}
