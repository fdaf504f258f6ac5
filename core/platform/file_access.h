// The file operations whose form differs between Windows and elsewhere; one implementation per platform.
//
// Paths: on Windows every path given here is UTF-8 and reaches the file system through the wide forms of the
// system's functions, so a name that no code page can spell still names its own file; a path that is not valid
// UTF-8 fails as an invalid name (ERROR_INVALID_NAME). Elsewhere paths are the bytes the file system takes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// Opens a buffered stream (_wfopen_s on Windows); null when it cannot. On Windows a file that another program holds
// for a moment is waited for (about 2 s, as every step of the whole-file writes).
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
