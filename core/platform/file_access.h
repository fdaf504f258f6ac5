// The file operations whose form differs between Windows and elsewhere; one implementation per platform.
#pragma once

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
