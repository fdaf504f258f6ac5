// Temporary folders on Windows.
#include "temp_dir.h"

#include <windows.h>
#include <stdio.h>

#include <algorithm>

// Tries up to 100 names made of the process id and a counter that carries on from call to call.
// CreateDirectoryA fails on a name already there, so a folder left by an earlier process with the
// same id is passed over, not reused. Gives an empty string when none could be made.
std::string MakeTempDir()
{
    static unsigned made = 0;
    char base[MAX_PATH];
    DWORD length = GetTempPathA(sizeof base, base);
    // When the buffer is too small the call gives the size it needs, so a length past the buffer
    // means base holds no path.
    if (length == 0 || length >= sizeof base) return std::string();
    for (int attempt = 0; attempt < 100; attempt++) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%ssorvane-test-%lu-%u", base, (unsigned long)GetCurrentProcessId(), made++);
        if (CreateDirectoryA(path, NULL)) return path;
    }
    return std::string();
}

// In the wide forms, so that files whose names the code page cannot spell go too.
static void RemoveWideTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Without this the walk would climb into the parent folder and delete that too.
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveWideTree(child);
            } else {
                // DeleteFileW refuses a read-only file.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it is closed before the removal.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

void RemoveTree(const std::string& path)
{
    // An empty path would turn the search pattern into "\*", the root of the current drive.
    if (path.empty()) return;
    // The count includes the terminator: a path of four letters gives 5, and the string is cut
    // back to 4 after the conversion.
    int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, NULL, 0);
    if (units <= 1) return;
    std::wstring wide((size_t)units, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], units);
    wide.resize((size_t)units - 1);
    RemoveWideTree(wide);
}

std::string JoinPath(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

std::vector<std::string> ListFolder(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order of a search depends on the file system; sorted, the list can be compared whole.
    std::sort(names.begin(), names.end());
    return names;
}
