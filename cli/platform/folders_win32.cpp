// Folders and files on Windows, through the wide forms: paths are UTF-8 inside the program.
#include "folders.h"

#include <windows.h>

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

// In UTF-8 no byte of a longer character is an ASCII one, so a plain walk finds every separator.
size_t FolderPartLength(const std::string& path)
{
    size_t length = 0;
    for (size_t i = 0; i < path.size(); i++) {
        char c = path[i];
        if (c == '\\' || c == '/' || c == ':') length = i + 1;
    }
    return length;
}

// A folder given as "D:" or ending in a separator takes the name as it is. A folder typed with '/' (which
// Windows takes as well) gets Windows' own separator throughout, so that the paths said are written as Windows
// writes them; no byte of a longer character, in UTF-8 or in code page 932, is a '/'.
std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    std::string joined = folder;
    for (char& c : joined)
        if (c == '/') c = '\\';
    if (FolderPartLength(joined) == joined.size()) return joined + name;
    return joined + "\\" + name;
}
