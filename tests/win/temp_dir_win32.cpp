// Temporary folders on Windows.
#include "temp_dir.h"

#include <windows.h>
#include <stdio.h>

#include <algorithm>

std::string MakeTempDir()
{
    static unsigned made = 0;
    char base[MAX_PATH];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length >= sizeof base) return std::string();
    for (int attempt = 0; attempt < 100; attempt++) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%ssorvane-test-%lu-%u", base, (unsigned long)GetCurrentProcessId(), made++);
        if (CreateDirectoryA(path, NULL)) return path;
    }
    return std::string();
}

void RemoveTree(const std::string& path)
{
    if (path.empty()) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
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
    std::sort(names.begin(), names.end());
    return names;
}
