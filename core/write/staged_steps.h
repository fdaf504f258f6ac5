// The staged write's own steps that the restore of a save file (core/ops/save_restore.cpp) takes too, so that both
// make their fresh names, second names and moves by the same rules.
#pragma once

#include "platform/file_calls.h"

// The file a write of path replaces, into target (kStagedPathSize bytes): the one a link at path names. 0 when
// the path has no room.
int StagedTarget(const StagedWriteCalls* calls, const char* path, char* target);

// "<target>.bak", where a write keeps the former file, into backup (kStagedPathSize bytes); 0 with nameTooLong set
// when it has no room. A name too long for the folder to take ".bak" after it is cut to fit, as fresh_name.h cuts
// it: the backup of a save named with 255 bytes is "<its first 234 bytes>~<sixteen letters>.bak".
int StagedBackupName(const StagedWriteCalls* calls, const char* target, char* backup);

// Makes a new file under a fresh name beside target, with the mode of like where that means anything:
// kCallDone with its handle, kCallFolderRefused, or 0; name is "" unless made.
int CreateFreshFile(const StagedWriteCalls* calls, const char* target, const FileFacts* like, char* name,
                    intptr_t* file);

// Writes size bytes of data to the open new file, flushes it to the disk and closes it; gives 1 when all of it is
// there.
int FinishFreshFile(const StagedWriteCalls* calls, intptr_t file, const void* data, size_t size);

// A fresh name beside target (fresh_name.h), kStagedPathSize bytes; 0 with nameTooLong set when it has no room.
int StagedFreshName(const StagedWriteCalls* calls, const char* target, char* name);

// The file at target (described by facts) under a fresh name of its own in name: a second link to it, or a
// flushed copy where the volume has no links. 0 with nothing left behind when it cannot be made.
int KeepPreviousFile(const StagedWriteCalls* calls, const char* target, const FileFacts* facts, char* name);

// Moves from over to in one step (to may be missing), also where a rename keeps the file it replaced. After a 0,
// to is as it was: a file that the platform's move set aside and could not put back is moved back here (it stays
// where it was set aside only should that fail too).
int MoveIntoPlace(const StagedWriteCalls* calls, const char* from, const char* to);
