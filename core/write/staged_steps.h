// The staged write's own steps that the restore of a save file (core/ops/save_restore.cpp) takes too, so that both
// make their fresh names, second names and moves by the same rules.
#pragma once

#include "platform/file_calls.h"

// The file a write of path replaces, into target (kStagedPathSize bytes): the one a link at path names. 0 when
// the path has no room.
int StagedTarget(const StagedWriteCalls* calls, const char* path, char* target);

// Every step gives 1 when done and 0 when not, with the system's code of the first failure in *error.

// "<target>.bak", where a write keeps the former file, into backup (kStagedPathSize bytes); 0 with nameTooLong
// when it has no room. A name too long for the folder to take ".bak" after it is cut to fit, as fresh_name.h cuts
// it: the backup of a save named with 255 bytes is "<its first 234 bytes>~<sixteen letters>.bak".
int StagedBackupName(const StagedWriteCalls* calls, const char* target, char* backup, int* error);

// Makes a new file under a fresh name beside target, with the mode of like where that means anything:
// kCallDone with its handle, kCallFolderRefused, or 0; name is "" unless made.
int CreateFreshFile(const StagedWriteCalls* calls, const char* target, const FileFacts* like, char* name,
                    FileHandle* file, int* error);

// Writes size bytes of data to the open new file, flushes it to the disk and closes it; gives 1 when all of it is
// there.
int FinishFreshFile(const StagedWriteCalls* calls, FileHandle file, const void* data, size_t size, int* error);

// A fresh name beside target (fresh_name.h), kStagedPathSize bytes; 0 with nameTooLong when it has no room.
int StagedFreshName(const StagedWriteCalls* calls, const char* target, char* name, int* error);

// The file at target (described by facts) under a fresh name of its own in name: a second link to it, or a
// flushed copy where the volume has no links. 0 with nothing left behind when it cannot be made.
int KeepPreviousFile(const StagedWriteCalls* calls, const char* target, const FileFacts* facts, char* name,
                     int* error);

// Moves from over to in one step (to may be missing), also where a rename keeps the file it replaced. A move said
// to have failed counts as made only when to now has the identity that from had before it. After a 0, to is as it
// was: a file that the platform's move set aside and could not put back is moved back here (it stays
// where it was set aside only should that fail too).
int MoveIntoPlace(const StagedWriteCalls* calls, const char* from, const char* to, int* error);
