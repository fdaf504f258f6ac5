// The staged write, once for every platform, over the platform's table of file calls.
#include "write/staged_write.h"

#include <stdio.h>
#include <string.h>

#include "fresh_name.h"
#include "write/staged_steps.h"

// Clears *error, but for where it asks to be told what a failure left.
static void ClearError(FileWriteError* error)
{
    if (!error) return;
    FileWriteLeft* left = error->left;
    *error = FileWriteError();
    error->left = left;
    if (left) left->newFile[0] = left->formerKeptAs[0] = '\0';
}

// Records a failure with the system's code of the call that failed.
static int Fail(FileWriteError* error, int code, int folderRefused)
{
    if (error) {
        error->systemError = code;
        error->folderRefused = folderRefused;
        error->ownerNotKept = 0;
    }
    return 0;
}

// Whether the file at path holds exactly size bytes of data; gives 0 when it cannot be read.
static int HoldsAlready(const StagedWriteCalls* c, const char* path, const void* data, size_t size, int* same,
                        int* error)
{
    unsigned char buffer[16384];
    FileHandle in;
    if (!c->open(path, kOpenToRead, &in, error)) return 0;
    size_t at = 0, got = 0;
    int done;
    *same = 1;
    while (*same && (done = c->read(in, buffer, sizeof buffer, &got, error)) && got > 0) {
        *same = got <= size - at && memcmp(buffer, (const unsigned char*)data + at, got) == 0;
        at += got;
    }
    *same = *same && done && at == size;
    int ignored = 0;
    c->close(in, &ignored);
    return done;
}

// Finds the file a write replaces and sees that it may be replaced.
static int Prepare(const StagedWriteCalls* c, const char* path, StagedFile* staged, FileFacts* facts,
                   FileWriteError* error)
{
    memset(staged, 0, sizeof *staged);
    ClearError(error);
    int code = 0;
    if (!StagedTarget(c, path, staged->target)) return Fail(error, c->nameTooLong, 0);
    if (!c->look(staged->target, facts, &code) || (facts->exists && !c->mayWrite(staged->target, &code)))
        return Fail(error, code, 0);
    return 1;
}

// Writes the new file beside the target, with what the former file had.
static int WriteStaged(const StagedWriteCalls* c, StagedFile* staged, const FileFacts* facts, const void* data,
                       size_t size, FileWriteError* error)
{
    FileHandle file;
    int code = 0;
    int made = CreateFreshFile(c, staged->target, facts->exists ? facts : NULL, staged->fresh, &file, &code);
    if (made != kCallDone) return Fail(error, code, made == kCallFolderRefused);
    int ownerNotKept = 0;
    if (!FinishFreshFile(c, file, data, size, &code) ||
        (facts->exists && c->carry && !c->carry(staged->fresh, facts, &ownerNotKept, &code))) {
        DiscardStagedFileWith(c, staged);
        return Fail(error, code, 0);
    }
    if (error) error->ownerNotKept = ownerNotKept;
    return 1;
}

int StageFileWith(const StagedWriteCalls* c, const char* path, const void* data, size_t size, StagedFile* staged,
                  FileWriteError* error)
{
    FileFacts facts;
    return Prepare(c, path, staged, &facts, error) && WriteStaged(c, staged, &facts, data, size, error);
}

void DiscardStagedFileWith(const StagedWriteCalls* c, StagedFile* staged)
{
    int ignored = 0;
    if (staged->fresh[0]) c->remove(staged->fresh, &ignored);
    // A former file that could not be put back is the only copy of it: it stays, and the error names it.
    if (staged->previous[0] && !staged->notPutBack) c->remove(staged->previous, &ignored);
    staged->fresh[0] = '\0';
    if (!staged->notPutBack) staged->previous[0] = '\0';
}

// Makes "<target>.bak" the save as it is now, unless it already is, in one move over it: a second name for the
// save (or a flushed copy) goes over the backup. The older backup gets a second name of its own (or a copy) first,
// older, so that a later failure can put it back; a kill leaves that one where no dialog looks.
static int MakeBackup(const StagedWriteCalls* c, const StagedFile* staged, const FileFacts* facts, char* backup,
                      char* older, int* made, int* error)
{
    char kept[kStagedPathSize];
    older[0] = '\0';
    *made = 0;
    if (!StagedBackupName(c, staged->target, backup, error)) return 0;
    FileFacts present;
    if (!c->look(backup, &present, error)) return 0;
    if (SameIdentity(&present, facts)) return 1;
    if (present.exists && ((c->readyToReplace && !c->readyToReplace(backup, error)) ||
                           !KeepPreviousFile(c, backup, &present, older, error)))
        return 0;
    int ignored = 0;
    if (KeepPreviousFile(c, staged->target, facts, kept, error)) {
        if (MoveIntoPlace(c, kept, backup, error)) return *made = 1;
        c->remove(kept, &ignored);
    }
    if (older[0]) c->remove(older, &ignored);
    older[0] = '\0';
    return 0;
}

int ReplaceFileWholeWith(const StagedWriteCalls* c, const char* path, const void* data, size_t size, int keepBackup,
                         FileWriteError* error)
{
    StagedFile staged;
    FileFacts facts;
    if (!Prepare(c, path, &staged, &facts, error)) return 0;
    int keep = keepBackup && facts.exists;
    // A write run again after a kill that came once the new file was in place finds these bytes already there:
    // the backup is then the save as it was, and stays so.
    int same = 0, code = 0, ignored = 0;
    if (keep && !HoldsAlready(c, staged.target, data, size, &same, &code)) return Fail(error, code, 0);
    if (same) return 1;
    if (!WriteStaged(c, &staged, &facts, data, size, error)) return 0;
    int ownerNotKept = error ? error->ownerNotKept : 0;

    char backup[kStagedPathSize], older[kStagedPathSize] = "";
    int made = 0;
    if ((facts.exists && c->readyToReplace && !c->readyToReplace(staged.target, &code)) ||
        (keep && !MakeBackup(c, &staged, &facts, backup, older, &made, &code))) {
        DiscardStagedFileWith(c, &staged);
        return Fail(error, code, 0);
    }
    if (!MoveIntoPlace(c, staged.fresh, staged.target, &code)) {
        // The older backup goes back over the save's, or the save's goes where there was none. One that will not
        // go back stays under its fresh name, and the error says where.
        int putBack = 1;
        if (older[0])
            putBack = MoveIntoPlace(c, older, backup, &ignored);
        else if (made)
            putBack = c->remove(backup, &ignored);
        DiscardStagedFileWith(c, &staged);
        Fail(error, code, 0);
        if (!putBack && error && error->left) {
            snprintf(error->left->newFile, sizeof error->left->newFile, "%s", backup);
            snprintf(error->left->formerKeptAs, sizeof error->left->formerKeptAs, "%s", older);
        }
        return 0;
    }
    staged.fresh[0] = '\0';
    // The older backup is no longer wanted: should it not go, the write stands and it stays under its fresh name.
    if (older[0]) c->remove(older, &ignored);
    if (c->flushFolder) c->flushFolder(staged.target);
    if (error) error->ownerNotKept = ownerNotKept;
    return 1;
}

// Moves the staged file over its target in one step; the former file, if any, is kept as staged->previous.
static int PutInPlace(const StagedWriteCalls* c, StagedFile* staged, int* error)
{
    staged->previous[0] = '\0';
    staged->replaced = 0;
    staged->notPutBack = 0;
    FileFacts facts;
    if (!c->look(staged->target, &facts, error)) return 0;
    if (facts.exists && ((c->readyToReplace && !c->readyToReplace(staged->target, error)) ||
                         !KeepPreviousFile(c, staged->target, &facts, staged->previous, error)))
        return 0;
    if (!MoveIntoPlace(c, staged->fresh, staged->target, error)) {
        int ignored = 0;
        if (staged->previous[0]) c->remove(staged->previous, &ignored);
        staged->previous[0] = '\0';
        return 0;
    }
    staged->fresh[0] = '\0';
    staged->replaced = facts.exists;
    return 1;
}

// Undoes PutInPlace: the former file goes back under the target's name, or the new one is removed when there was
// none. Should the former file not go back, it stays where it is: it may be the only copy.
static void PutBack(const StagedWriteCalls* c, StagedFile* staged)
{
    int ignored = 0;
    if (staged->previous[0]) {
        if (MoveIntoPlace(c, staged->previous, staged->target, &ignored))
            staged->previous[0] = '\0';
        else
            staged->notPutBack = 1;
    } else if (!staged->replaced) {
        if (!c->remove(staged->target, &ignored)) staged->notPutBack = 1;
    }
}

int ReplaceWithStagedFilesWith(const StagedWriteCalls* c, StagedFile* files, int count, int* failed,
                               FileWriteError* error)
{
    ClearError(error);
    int placed = 0, code = 0;
    while (placed < count && PutInPlace(c, &files[placed], &code)) placed++;
    int done = placed == count;
    if (!done) *failed = placed;
    if (done && c->removeTogether) {
        done = c->removeTogether(files, count, failed, &code);
        for (int i = 0; done && i < count; i++) files[i].previous[0] = '\0';
    }
    if (!done) {
        for (int i = placed - 1; i >= 0; i--) PutBack(c, &files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFileWith(c, &files[i]);
        Fail(error, code, 0);
        for (int i = 0; error && error->left && i < count; i++) {
            if (!files[i].notPutBack) continue;
            snprintf(error->left->newFile, sizeof error->left->newFile, "%s", files[i].target);
            snprintf(error->left->formerKeptAs, sizeof error->left->formerKeptAs, "%s", files[i].previous);
            break;
        }
        return 0;
    }
    for (int i = 0; i < count; i++) {
        DiscardStagedFileWith(c, &files[i]);
        if (c->flushFolder) c->flushFolder(files[i].target);
    }
    return 1;
}

int FindWritePlaceWith(const StagedWriteCalls* c, const char* path, WritePlace* place)
{
    memset(place, 0, sizeof *place);
    int ignored = 0;
    if (!StagedTarget(c, path, place->target) || !StagedBackupName(c, place->target, place->backup, &ignored))
        return 0;
    // As the write finds out: a new file beside the target, which the probe leaves nowhere.
    int told;
    if (c->probeFolder) {
        told = c->probeFolder(place->target);
    } else {
        char name[kStagedPathSize];
        FileHandle file;
        told = CreateFreshFile(c, place->target, NULL, name, &file, &ignored);
        if (told == kCallDone) {
            c->close(file, &ignored);
            c->remove(name, &ignored);
        }
    }
    place->folderTakesNewFile = told != kCallFolderRefused;
    place->targetMayBeWritten = c->mayWrite(place->target, &place->targetError);
    return 1;
}

int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error)
{
    return ReplaceFileWholeWith(&kPlatformWriteCalls, path, data, size, keepBackup, error);
}

int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error)
{
    return StageFileWith(&kPlatformWriteCalls, path, data, size, staged, error);
}

int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error)
{
    return ReplaceWithStagedFilesWith(&kPlatformWriteCalls, files, count, failed, error);
}

void DiscardStagedFile(StagedFile* staged) { DiscardStagedFileWith(&kPlatformWriteCalls, staged); }

int FindWritePlace(const char* path, WritePlace* place)
{
    return FindWritePlaceWith(&kPlatformWriteCalls, path, place);
}
