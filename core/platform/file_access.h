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
// for a moment is waited for (about 2 s, as every step below).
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
// under a name that is no save or quest file ("<name>.<random>.tmp" on Windows, ".<name>.<random>.tmp" elsewhere,
// made afresh so that one left by a killed run never stands in the way, and with the name cut where it would be
// too long for the folder), is flushed to the disk and closed, and only then replaces the target with one rename
// (MoveFileExW on Windows): at no moment is there no file, or a half-written one, under the target's name. The
// replacement keeps the former file's attributes: hidden and system on Windows, with archive set as for any
// changed file; the mode, the group and, where this user may give it, the owner elsewhere.
//
// Errors are errors: only "no such file" (ENOENT; ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND) means a target is
// missing, and any other failure to look at, read, replace or remove a file fails the operation with its own code.
// On Windows each step that another program can block for a moment (ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
// ERROR_ACCESS_DENIED: opening, creating, linking, the move, removing what is left) is tried again with growing
// pauses, about 2 s in all (retry_policy.h), and then fails with its code. A target that another program holds
// open at all, in any sharing mode, cannot be replaced in one step until it is let go: the write waits for that,
// then fails with nothing changed. Paths of any length that the system's wide forms take are written: long ones
// go in the extended-length form.

// Room for the target's path and the new file's longer name beside it: a path of 259 UTF-16 units can take 777
// bytes in UTF-8.
enum { kStagedPathSize = 1024 };

// Why a whole-file write failed; the system's error code is also left in errno (GetLastError on Windows).
// After a write that was done, ownerNotKept tells whether the file now belongs to another owner than before.
struct FileWriteError {
    int systemError;    // errno, or GetLastError() on Windows
    int folderRefused;  // the folder takes no new file (read-only): nothing was written anywhere
    int ownerNotKept = 0;  // set also after a 1: the replaced file had another owner (or group), which this user may
                           // not give, so the new file belongs to this user (POSIX; always 0 on Windows)
};

// The new content of one file, written whole beside it and not yet in place.
struct StagedFile {
    char target[kStagedPathSize];
    char fresh[kStagedPathSize];     // the new file beside the target; "" once moved or removed
    char previous[kStagedPathSize];  // once in place: the target's former file under a name of its own, or ""
    int replaced;                    // once in place: there was a file under the target's name before
};

// Replaces the file at path with size bytes of data, or makes it when missing. With keepBackup the former file
// is kept as "<path>.bak": a link of it made before the move, or a flushed copy where the volume has no links
// (FAT32, exFAT); an older backup is replaced, also a read-only one, and one that already is the same file as the
// save stays as it is. An existing target must be a file that opens for writing (on Windows, one that is not
// read-only). Gives 1 when the new content is in place (and the backup made), with *error cleared but for
// ownerNotKept; 0 with *error filled (error may be null) when not: the target and any "<path>.bak" are then as
// they were and nothing new is left in the folder (a step that fails after the move is undone first).
int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error);

// First phase of replacing several files at once: writes the new content of path beside it, flushed and closed.
// Gives 1 with staged filled; 0 with *error filled and nothing left behind. The target is not touched.
int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error);

// Second phase: puts count staged files in place, in order, all or none. Each former file is kept under a fresh
// name until every one is in place and is then removed. Gives 1 when every one is in place and nothing else is
// left; 0 when one cannot be put in place, or (Windows) a former file cannot be removed, with that one's index in
// *failed and *error filled: those already put in place are then put back, so every target is as it was. On
// Windows the former files are removed all or none (each opened for deletion before any goes). Elsewhere a former
// file whose removal fails once all are in place stays under its hidden fresh name, and the 1 stands: the work is
// done and nothing can be put back. Either way every staged file is done with: nothing of it is left in the
// folder, but for a former file that could not be put back, which stays under its fresh name as the only copy.
int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error);

// Removes what is left of a staged file that will not be put in place.
void DiscardStagedFile(StagedFile* staged);
