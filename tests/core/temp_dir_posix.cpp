// Temporary folders outside Windows.
#include "temp_dir.h"

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

std::string MakeTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sorvane-test-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern then holds the real name.
    if (!mkdtemp(&pattern[0])) return std::string();
    return pattern;
}

static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveTree(const std::string& path)
{
    // FTW_DEPTH visits contents before their folder, since remove takes only an empty one;
    // FTW_PHYS removes a link itself instead of following it. The empty path is what MakeTempDir
    // gives on failure.
    if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string JoinPath(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::vector<std::string> ListFolder(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* folder = opendir(dir.c_str());
    if (!folder) return names;
    while (struct dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    // readdir promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
