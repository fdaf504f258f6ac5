// Folders and files on Windows, through the wide forms: paths are UTF-8 inside the program.
#include "folders.h"

#include <string.h>
#include <windows.h>

#include "platform/path.h"
#include "platform/wide_path_win32.h"
#include "write/staged_write.h"

// The file layer's own conversion: a path that is no UTF-8 names no file the user could have meant, and a long
// one goes in the extended-length form, as the file layer hands it to the system.
static int ToWide(const char* path, wchar_t* wide) { return WidePath(path, wide); }

static DWORD AttributesOf(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!ToWide(path, wide)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(wide);
}

int PathExists(const char* path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

int IsFolder(const char* path)
{
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Asked of the file layer, which names its probe as it names its new files beside a target.
int CanHoldLockThroughOpen(const char* path)
{
    WritePlace place;
    return !FindWritePlace(path, &place) || place.folderTakesNewFile;
}

int MakeFolder(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!ToWide(path, wide)) return 0;
    return CreateDirectoryW(wide, NULL) ? 1 : 0;
}

// A folder given as "D:" or ending in a separator takes the name as it is. A folder typed with '/' (which
// Windows takes as well) gets Windows' own separator throughout, so that the paths said are written as Windows
// writes them; no byte of a longer character, in UTF-8 or in code page 932, is a '/'. The room takes both and a
// separator, so the join always fits.
std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    std::string typed = folder;
    for (char& c : typed)
        if (c == '/') c = '\\';
    std::string joined(typed.size() + strlen(name) + 2, '\0');
    (void)JoinPath(typed.c_str(), name, kPathSeparators, &joined[0], joined.size());
    joined.resize(strlen(joined.c_str()));
    return joined;
}
