// Paths as the program holds them (UTF-8 on Windows, the file system's bytes elsewhere), read one way by every
// layer and front end: the folder a path is in, its entry in that folder, a name joined to a folder, and the file a
// link names. separators are what end a folder: kPathSeparators for the platform's own paths, or a table's own, so
// that Windows' forms can be tried on every platform.
#pragma once

#include <stddef.h>

#include "platform/file_calls.h"
#include "platform/path_limit.h"

// The length of path's folder part, up to and including its last separator; 0 when it has none. In UTF-8 and in
// code page 932 no byte of a longer character is '/' or ':', and in UTF-8 none is '\\'.
size_t FolderPartLength(const char* path, const char* separators);

// The entry of path in its folder: what follows the last separator ("" when path ends with one).
const char* EntryOfPath(const char* path, const char* separators);

// The folder of path, as a path that opens it, into folder (size bytes): "." when path has no folder; a root or a
// drive keeps its separator ("/", "C:\\"), a drive's own folder stays "C:". 0 with folder "" when it does not fit.
int FolderOfPath(const char* path, const char* separators, char* folder, size_t size);

// folder and name joined with the first of separators, unless folder is "" or already ends with one, into out
// (size bytes). 0 with out "" when it does not fit.
int JoinPath(const char* folder, const char* name, const char* separators, char* out, size_t size);

// The path of name beside path, in the same folder, into out (size bytes). 0 with out "" when it does not fit.
int PathBeside(const char* path, const char* name, const char* separators, char* out, size_t size);

// The file a write of path replaces, into target (kStagedPathSize bytes): where the table follows links (resolve),
// the file a link at path names, else path itself. 0 when it has no room.
int ResolvedPath(const StagedWriteCalls* calls, const char* path, char* target);
