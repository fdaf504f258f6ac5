// The one rule for every path the program takes: at most 259 bytes, as the platform's classic path buffers hold,
// and what ends a folder in it. One implementation per platform; platform/path.h reads paths by it.
#pragma once

#include <stddef.h>

enum {
    kPathLimit = 259,
    // A buffer for one such path: on Windows it is held as UTF-8, in which 259 UTF-16 units take up to 777 bytes.
    kPathBufferSize = 778,
};

// Gives 1 when path keeps to the rule. Elsewhere its bytes are counted. On Windows, where paths are UTF-8 inside
// the program, the bytes of its code page 932 spelling are counted when that code page spells it exactly, and its
// UTF-16 units when it cannot.
int PathWithinLimit(const char* path);

// What ends a folder in a path: "/" elsewhere; on Windows '\\', '/' and a drive's ':'.
extern const char kPathSeparators[];

// How the folder counts the first bytes bytes of a name (a whole number of UTF-8 characters) against its limit
// for one entry: the bytes elsewhere, the UTF-16 units on Windows.
size_t FolderEntryLength(const char* name, size_t bytes);
