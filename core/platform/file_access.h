// The file operations whose form differs between Windows and elsewhere; one implementation per platform.
//
// Paths: on Windows every path given here is UTF-8 and reaches the file system through the wide forms of the
// system's functions, so a name that no code page can spell still names its own file; a path that is not valid
// UTF-8 fails as an invalid name (ERROR_INVALID_NAME). Elsewhere paths are the bytes the file system takes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// Opens a buffered stream (fopen_s on Windows); null when it cannot.
FILE* OpenStream(const char* path, const char* mode);

// A file held open for reading and, where the platform can, without sharing: while it is held, other programs
// cannot open it.
struct ExclusiveFile {
    intptr_t handle;
};

// Opens an existing file for reading, without sharing; gives 1 when opened.
int OpenExclusiveFile(const char* path, ExclusiveFile* file);
// The size of the opened file in bytes.
uint64_t ExclusiveFileSize(const ExclusiveFile* file);
void CloseExclusiveFile(ExclusiveFile* file);

// Gives 1 when both paths name one existing file, however each is spelled; 0 otherwise (also when either is missing).
int IsSameFile(const char* a, const char* b);

// Writing a file whole and putting it in place in one step. The new content goes to a new file beside the target,
// under a name that is no save or quest file ("<name>.<random>.tmp", made afresh so that one left by a killed run
// never stands in the way), is flushed to the disk and closed, and only then replaces the target: at no moment is
// there no file, or a half-written one, under the target's name.

// Room for the target's path and the new file's longer name beside it: a path of 259 UTF-16 units can take 777
// bytes in UTF-8.
enum { kStagedPathSize = 1024 };

// Why a whole-file write failed; the system's error code is also left in errno (GetLastError on Windows).
struct FileWriteError {
    int systemError;    // errno, or GetLastError() on Windows
    int folderRefused;  // the folder takes no new file (read-only): nothing was written anywhere
};

// The new content of one file, written whole beside it and not yet in place.
struct StagedFile {
    char target[kStagedPathSize];
    char fresh[kStagedPathSize];     // the new file beside the target; "" once moved or removed
    char previous[kStagedPathSize];  // once in place: the target's former file under a name of its own, or ""
};

// Replaces the file at path with size bytes of data, or makes it when missing. With keepBackup the former file
// is kept as "<path>.bak" (an older one is replaced). An existing target must be a file that opens for writing.
// Gives 1 when the new content is in place; 0 with *error filled (error may be null) when not: the target and
// any "<path>.bak" are then as they were and nothing new is left in the folder.
int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error);

// First phase of replacing several files at once: writes the new content of path beside it, flushed and closed.
// Gives 1 with staged filled; 0 with *error filled and nothing left behind. The target is not touched.
int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error);

// Second phase: puts count staged files in place, in order, all or none. Gives 1 when every one is in place; 0
// when one cannot be, with its index in *failed and *error filled: those already put in place are then put back,
// so every target is as it was. Either way every staged file is done with: nothing of it is left in the folder.
int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error);

// Removes what is left of a staged file that will not be put in place.
void DiscardStagedFile(StagedFile* staged);
