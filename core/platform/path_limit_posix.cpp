// The path rule elsewhere: the path's own bytes, and '/' between its folders.
#include "path_limit.h"

#include <string.h>

int PathWithinLimit(const char* path) { return strlen(path) <= kPathLimit; }

extern const char kPathSeparators[] = "/";
