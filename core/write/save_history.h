// The history of a save: versions of the save file as it was before each write, kept whole in a folder of its own
// under the history's folder (platform/user_folders.h), never in the game's folder.
//
// The save's folder is named by a readable part of the save's file name and sixteen letters made from its full
// path ("save.bin-3f2a9c0d11e4b7a6"), and holds that full path in "path.txt", so that a listing can say whose it
// is. Each version is a whole file named by the UTC time it was kept, "20270103T234501Z-000.bin": names sort as
// the versions were kept, and the three digits part two kept in one second. A pinned version has a marker beside
// it with the same name ending ".pin"; the newest kVersionsKept versions are kept, and a pinned one always.
//
// Every file here is written as every save is (core/write/staged_write.h): whole beside its name, then moved into
// place, so a version is whole or absent. What a killed keep leaves ("*.tmp") goes with the next keep.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/file_calls.h"

enum {
    kVersionsKept = 50,
    kVersionNameSize = 32, // "20270103T234501Z-000.bin" and its ".pin"
};

// Where one save's versions are.
struct SaveHistory {
    char folder[kStagedPathSize]; // the save's folder in the history
    char save[kStagedPathSize];   // the save's full path, which the folder is for
};

// The history of the save whose full path is save, under root. Gives 0 when its folder has no room.
int FindSaveHistory(const StagedWriteCalls* calls, const char* root, const char* save, SaveHistory* history);

// Keeps size bytes (the save as it is, before a write) as the newest version, unless the newest already holds
// them; then removes the oldest versions past kVersionsKept that are not pinned. The folders are made where
// missing. Gives 1 when the bytes are kept; 0 with *error the system's code when not, nothing torn left behind.
int KeepSaveVersion(const StagedWriteCalls* calls, const SaveHistory* history, const void* bytes, size_t size,
                    int* error);

struct SaveVersion {
    char name[kVersionNameSize];
    int pinned;
};

// A save's versions, newest first; a missing folder has none.
struct VersionList {
    SaveVersion* versions;
    int count;
};

// Gives 1 with list filled (FreeVersionList lets go); 0 with *error when the folder cannot be listed.
int ListSaveVersions(const StagedWriteCalls* calls, const SaveHistory* history, VersionList* list, int* error);
void FreeVersionList(VersionList* list);

// The path of the version named name (or of its pin marker), into path (kStagedPathSize bytes); 0 when no room.
int VersionPath(const StagedWriteCalls* calls, const SaveHistory* history, const char* name, char* path);

// Pins the version named name (pin 1) or lets it go with the others (pin 0). Gives 1 when done.
int PinSaveVersion(const StagedWriteCalls* calls, const SaveHistory* history, const char* name, int pin, int* error);

// The UTC time a version's name gives, in seconds since 1970; 0 for a name that is no version's.
int64_t VersionTime(const char* name);
