// The path rule elsewhere: the path's own bytes, and '/' between its folders; a folder entry is counted in its
// bytes too.
#include "path_limit.h"

#include <string.h>

int PathWithinLimit(const char* path) { return strlen(path) <= kPathLimit; }

extern const char kPathSeparators[] = "/";

size_t FolderEntryLength(const char*, size_t bytes) { return bytes; }
