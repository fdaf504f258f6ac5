// Reading a save or quest file through the table of file calls: only a regular file, and never further than its
// own size and one byte more, so that a file that grows, or one that never ends (a FIFO, /dev/zero), holds no read.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "file_calls.h"

// What a read found.
struct FileRead {
    size_t got;     // bytes read into the buffer
    FileFacts open; // the facts of the file opened (its kind, size and identity)
    int error;      // the system's code of a call that failed, else 0
};

// Opens the existing file at path as how says and looks at what it opened. Gives 1 with *file open when it is a
// regular file; 0 with *error set when a call failed, or with *error 0 and facts->kind saying what it is instead
// (nothing is left open).
int OpenRegularFile(const StagedWriteCalls* calls, const char* path, FileOpening how, FileHandle* file,
                    FileFacts* facts, int* error);

// Opens the file at path as OpenRegularFile does and reads it from offset into buffer: at most limit bytes, and no
// more than the file's size from there and one byte more. Gives 1 with read->got bytes in buffer; 0 with
// read->error set, or with it 0 for a file that is no regular file (read->open.kind).
int ReadRegularFile(const StagedWriteCalls* calls, const char* path, FileOpening how, uint64_t offset, void* buffer,
                    size_t limit, FileRead* read);

// Whether both paths name one existing file, however each is spelled: 1 with *same set; 0 with *error when a look
// failed, so that nothing is taken for another file that it may be.
int LookSameFile(const StagedWriteCalls* calls, const char* a, const char* b, int* same, int* error);
// LookSameFile's answer, with a look that failed as not the same.
int IsSameFileWith(const StagedWriteCalls* calls, const char* a, const char* b);

// Why a file of kind is no save or quest file, in English: "a folder, not a file", "not a regular file: a FIFO".
const char* DescribeFileKind(FileKind kind);
