// The path rule elsewhere: the path's own bytes.
#include "path_limit.h"

#include <string.h>

int PathWithinLimit(const char* path) { return strlen(path) <= kPathLimit; }
