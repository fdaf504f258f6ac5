// The first step of every write of a save: finishing what an interrupted write or restore of it left.
#include "write/save_leftovers.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fresh_name.h"
#include "platform/path.h"
#include "write/staged_steps.h"

// What the fresh names beside target begin with: its folder, the lead, its name (cut and marked as the maker cuts
// and marks a long one) and a dot; the six letters and ".tmp" follow.
static int FreshPrefix(const StagedWriteCalls* c, const char* target, char* prefix)
{
    if (!MakeFreshName(target, c->separators, c->lead, 0, prefix, kStagedPathSize)) return 0;
    prefix[strlen(prefix) - strlen("abcdef.tmp")] = '\0';
    return 1;
}

int InFlightRestoreName(const StagedWriteCalls* c, const char* target, char* name, int* error)
{
    if (MakeEntryName(target, c->separators, c->lead, ".restoring.tmp", name, kStagedPathSize)) return 1;
    *error = c->nameTooLong;
    return 0;
}

// Leftovers are removed a few at a time: any more go with the next write.
enum { kLeftoversAtOnce = 8 };

struct LeftoverSearch {
    const char* saveFresh; // the names' beginnings, without the folder
    const char* backupFresh;
    const char* saveName; // the save's and the backup's own names, without the folder
    const char* backupName;
    int saveThere, backupThere;
    char found[kLeftoversAtOnce][kStagedPathSize];
    int ofBackup[kLeftoversAtOnce]; // the leftover is one of the backup's fresh names
    int count;
};

static int IsFreshOf(const char* name, const char* start)
{
    size_t length = strlen(start);
    if (strlen(name) != length + 10 || strncmp(name, start, length) != 0) return 0;
    if (strcmp(name + length + 6, ".tmp") != 0) return 0;
    for (size_t i = length; i < length + 6; i++)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return 0;
    return 1;
}

static void NoteLeftover(void* context, const char* name)
{
    LeftoverSearch* search = (LeftoverSearch*)context;
    search->saveThere |= strcmp(name, search->saveName) == 0;
    search->backupThere |= strcmp(name, search->backupName) == 0;
    int ofSave = IsFreshOf(name, search->saveFresh), ofBackup = IsFreshOf(name, search->backupFresh);
    if (search->count < kLeftoversAtOnce && (ofSave || ofBackup)) {
        search->ofBackup[search->count] = ofBackup;
        snprintf(search->found[search->count++], kStagedPathSize, "%s", name);
    }
}

// Removes the leftovers of the save's writes; one that will not go is left for the next write. A name that holds
// no file keeps the leftovers of its fresh names: one of them may be its file's only copy, moved aside by a move
// that could not put it back.
static void RemoveLeftovers(const StagedWriteCalls* c, const char* target, const char* backup)
{
    if (!c->listFolder) return;
    char saveFresh[kStagedPathSize], backupFresh[kStagedPathSize];
    if (!FreshPrefix(c, target, saveFresh) || !FreshPrefix(c, backup, backupFresh)) return;
    size_t folder = FolderPartLength(target, c->separators);
    LeftoverSearch* search = (LeftoverSearch*)calloc(1, sizeof(LeftoverSearch));
    if (!search) return;
    search->saveFresh = saveFresh + folder;
    search->backupFresh = backupFresh + folder;
    search->saveName = target + folder;
    search->backupName = backup + folder;
    int ignored = 0;
    if (c->listFolder(target, NoteLeftover, search, &ignored)) {
        for (int i = 0; i < search->count; i++) {
            char path[kStagedPathSize];
            if (!(search->ofBackup[i] ? search->backupThere : search->saveThere)) continue;
            if (PathBeside(target, search->found[i], c->separators, path, sizeof path)) (void)c->remove(path, &ignored);
        }
    }
    free(search);
}

int FinishInterruptedWritesWith(const StagedWriteCalls* c, const char* target, int* finished, int* error)
{
    *finished = 0;
    char inFlight[kStagedPathSize], backup[kStagedPathSize];
    if (!InFlightRestoreName(c, target, inFlight, error) || !StagedBackupName(c, target, backup, error)) return 0;
    FileFacts held, kept;
    if (!c->look(inFlight, &held, error)) return 0;
    if (held.exists) {
        if (!c->look(backup, &kept, error)) return 0;
        if (!kept.exists) {
            // Killed once the backup had moved over the save: the save as it was goes where the backup was.
            if (!MoveIntoPlace(c, inFlight, backup, error)) return 0;
            if (c->flushFolder) c->flushFolder(backup);
            *finished = 1;
        } else if (!c->remove(inFlight, error)) {
            // Killed before the backup moved: the in-flight file is a second name of the save, never used.
            return 0;
        }
    }
    RemoveLeftovers(c, target, backup);
    return 1;
}

int FinishInterruptedWrites(const StagedWriteCalls* c, const char* savePath, int* finished, int* error)
{
    char target[kStagedPathSize];
    if (!StagedTarget(c, savePath, target)) {
        *error = c->nameTooLong;
        return 0;
    }
    return FinishInterruptedWritesWith(c, target, finished, error);
}

void RemoveFreshLeftoversWith(const StagedWriteCalls* c, const char* target) { RemoveLeftovers(c, target, target); }

void RemoveFreshLeftovers(const StagedWriteCalls* c, const char* path)
{
    char target[kStagedPathSize];
    if (StagedTarget(c, path, target)) RemoveFreshLeftoversWith(c, target);
}
