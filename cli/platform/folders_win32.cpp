// Folders and files on Windows.
#include "folders.h"

#include <windows.h>

int PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int IsFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opening for writing, shared with everyone, writes nothing but meets the same refusals as a write would.
int CanWriteFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

int MakeFolder(const char* path) { return CreateDirectoryA(path, NULL) ? 1 : 0; }

// A folder given as "D:" or ending in a separator takes the name as it is. The last byte can be a code page
// 932 trail byte that looks like '\', so the string is walked from its start.
std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    int separated = folder.empty();
    for (size_t i = 0; i < folder.size(); i++) {
        unsigned char c = (unsigned char)folder[i];
        separated = c == '\\' || c == '/' || c == ':';
        if (IsDBCSLeadByte(c) && i + 1 < folder.size()) {
            i++;
            separated = 0;
        }
    }
    return separated ? folder + name : folder + "\\" + name;
}
