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

// Code page 932 trail bytes can be '\\', so the path is walked from its start.
size_t FolderPartLength(const std::string& path)
{
    size_t length = 0;
    for (size_t i = 0; i < path.size(); i++) {
        unsigned char c = (unsigned char)path[i];
        if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
            i++;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') length = i + 1;
    }
    return length;
}

// A folder given as "D:" or ending in a separator takes the name as it is.
std::string JoinFolderAndName(const std::string& folder, const char* name)
{
    if (FolderPartLength(folder) == folder.size()) return folder + name;
    return folder + "\\" + name;
}
