// The page keeps its versions itself, in the browser's storage: the module has no history folder.
#include "user_folders.h"

int HistoryRootFolder(char* folder)
{
    folder[0] = '\0';
    return 0;
}

int FullPathOf(const char* path, char* full)
{
    (void)path;
    full[0] = '\0';
    return 0;
}
