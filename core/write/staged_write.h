// Writing a file whole and putting it in place in one step, the same on every platform: the steps are written
// once here, over a table of the platform's file calls (StagedWriteCalls), so that every platform keeps its save
// and quest files by the same rules, and a test can drive the steps with a table of its own.
//
// The new content goes to a new file beside the target, under a name that is no save or quest file
// ("<name>.<random>.tmp" on Windows, ".<name>.<random>.tmp" elsewhere, made afresh so that one left by a killed run
// never stands in the way, and with the name cut where it would be too long for the folder), is flushed to the
// disk and closed, and only then replaces the target with one move (MoveFileExW on Windows): at no moment is there
// no file, or a half-written one, under the target's name. The replacement keeps the former file's attributes:
// hidden and system on Windows, with archive set as for any changed file; the mode, the group and, where this user
// may give it, the owner elsewhere.
//
// Errors are errors: only "no such file" means a target is missing, and any other failure to look at, read,
// replace or remove a file fails the operation with its own code. On Windows each step that another program can
// block for a moment (opening, creating, linking, the move, removing) is tried again with growing pauses, about
// 2 s in all (retry_policy.h), and then fails with its code; a target that another program holds open at all
// cannot be replaced until it is let go.
//
// What "all or none" promises. Under one failure (a call that gives an error): a write that gives 0 has left
// every file as it was, and one that gives 1 has put every file in place; at most a leftover under a fresh name
// stays when a removal of what is no longer wanted failed once the work was done. Under two failures, the second
// while undoing the first (a file already put in place that will not go back): nothing is lost and nothing is
// said falsely. The write still gives 0, the file that will not go back holds its new content whole, its former
// content stays whole under its fresh name, and the error names both (FileWriteError's newFile and formerKeptAs,
// StagedFile's notPutBack and previous); every other file is as it was. The same holds when both failures fall in
// one move that the platform makes of steps (the page's: the file replaced goes aside first), which then cannot put
// back the file it moved aside: the write puts it back under its own name before it goes on undoing. Under a kill
// (the process ends at any call): every file under its own name is whole, old or new, and none is missing; what
// was in flight stays under fresh names, and the same write run again ends as one clean run. The next write of a
// save file, holding its lock, removes the leftovers of the save's own fresh names (core/ops/save_restore.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

// The platform's file calls this protocol runs over.
#include "platform/file_calls.h"

// Why a whole-file write failed: the system's code of the call that failed, as the call gave it back.
// After a write that was done, ownerNotKept tells whether the file now belongs to another owner than before.
struct FileWriteError {
    int systemError;      // errno, or GetLastError() on Windows
    int folderRefused;    // the folder takes no new file (read-only): nothing was written anywhere
    int ownerNotKept = 0; // set also after a 1: the replaced file had another owner (or group), which this user may
                          // not give, so the new file belongs to this user (POSIX; always 0 on Windows)
    // Where a write that could not put every file back says which: null when the caller does not ask.
    struct FileWriteLeft* left = nullptr;
};

// After a 0 that could not put every file back (a second failure while undoing the first): the file that holds
// new content, and where its former content is kept ("" when it had none). Both empty otherwise.
struct FileWriteLeft {
    char newFile[kStagedPathSize];
    char formerKeptAs[kStagedPathSize];
};

// Replaces the file at path with size bytes of data, or makes it when missing. With keepBackup the former file
// is kept as "<path>.bak": a link of it, or a flushed copy where the volume has no links (FAT32, exFAT); an older
// backup is replaced, also a read-only one, and one that already is the same file as the save stays as it is. A
// save that already holds these very bytes is left as it is, with its backup. An existing target must be a file
// that opens for writing (on Windows, one that is not read-only). Gives 1 when the new content is in place (and
// the backup made), with *error cleared but for ownerNotKept; 0 with *error filled (error may be null) when not:
// the target and any "<path>.bak" are then as they were and nothing new is left in the folder.
//
// The steps: the new file is written beside the save; the older backup goes under a fresh name; a link (or a
// flushed copy) of the save becomes "<path>.bak"; the new file moves over the save; the older backup goes. Killed
// at any point and run again, the write ends as one clean run: the save new, the backup the save as it was.
int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error);
int ReplaceFileWholeWith(const StagedWriteCalls* calls, const char* path, const void* data, size_t size, int keepBackup,
                         FileWriteError* error);

// Where a whole-file write of path goes, told before it is made, by the write's own rules: the file it replaces,
// the backup's name beside that file, and whether that file's folder takes a new file. A front end that warns or
// refuses before its question asks this, so that it speaks of the files the write will meet.
struct WritePlace {
    char target[kStagedPathSize]; // the file replaced: path, or the file that a link at path names
    char backup[kStagedPathSize]; // "<target>.bak", where keepBackup keeps the former file
    int folderTakesNewFile;       // 0: the folder plainly takes no new file (no permission, read-only), so a write
                                  // of the save must go into the file in place; 1 also when that cannot be told
    int targetMayBeWritten;       // 0: the file replaced is missing or cannot be opened for writing, which the write
                                  // would refuse, with the system's code in targetError
    int targetError;
};

// Gives 1 with place filled; 0 when path or its backup's name has no room.
int FindWritePlace(const char* path, WritePlace* place);
int FindWritePlaceWith(const StagedWriteCalls* calls, const char* path, WritePlace* place);

// First phase of replacing several files at once: writes the new content of path beside it, flushed and closed.
// Gives 1 with staged filled; 0 with *error filled and nothing left behind. The target is not touched.
int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error);
int StageFileWith(const StagedWriteCalls* calls, const char* path, const void* data, size_t size, StagedFile* staged,
                  FileWriteError* error);

// Second phase: puts count staged files in place, in order, all or none. Each former file is kept under a fresh
// name until every one is in place and is then removed. Gives 1 when every one is in place and nothing else is
// left; 0 when one cannot be put in place, or (Windows) a former file cannot be removed, with that one's index in
// *failed and *error filled: those already put in place are then put back, so every target is as it was. On
// Windows the former files are removed all or none (each opened for deletion and marked before any goes).
// Elsewhere a former file whose removal fails once all are in place stays under its hidden fresh name, and the 1
// stands: the work is done and nothing can be put back. Either way every staged file is done with: nothing of it
// is left in the folder, but for a file that could not be put back (notPutBack): it keeps its new content, and
// its former content, if it had one, stays under its fresh name (previous) as the only copy; *error names the
// first such file (newFile, formerKeptAs).
int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error);
int ReplaceWithStagedFilesWith(const StagedWriteCalls* calls, StagedFile* files, int count, int* failed,
                               FileWriteError* error);

// Removes what is left of a staged file that will not be put in place.
void DiscardStagedFile(StagedFile* staged);
void DiscardStagedFileWith(const StagedWriteCalls* calls, StagedFile* staged);
