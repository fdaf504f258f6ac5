// The steps of a staged write that the restore of a save file (core/ops/save_restore.cpp) takes too: fresh names,
// the former file kept under one, and the move into place.
#include "write/staged_steps.h"

#include <stdio.h>
#include <string.h>

#include "fresh_name.h"
#include "platform/path.h"

int StagedFreshName(const StagedWriteCalls* c, const char* target, char* name, int* error)
{
    if (MakeFreshName(target, c->separators, c->lead, c->freshSeed(), name, kStagedPathSize)) return 1;
    name[0] = '\0';
    *error = c->nameTooLong;
    return 0;
}

int CreateFreshFile(const StagedWriteCalls* c, const char* target, const FileFacts* like, char* name,
                    FileHandle* file, int* error)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!StagedFreshName(c, target, name, error)) return 0;
        int made = c->createNew(name, like, file, error);
        if (made == kCallDone) return made;
        if (made != kCallNameTaken) {
            name[0] = '\0';
            return made;
        }
    }
    name[0] = '\0';
    return kCallFailed;
}

int FinishFreshFile(const StagedWriteCalls* c, FileHandle file, const void* data, size_t size, int* error)
{
    int done = (size == 0 || c->write(file, data, size, error)) && c->flush(file, error);
    int closeError = 0;
    if (!c->close(file, &closeError) && done) {
        *error = closeError;
        return 0;
    }
    return done;
}

// A flushed copy of the file at from (described by facts) under a fresh name beside it, for a volume without links.
static int CopyFresh(const StagedWriteCalls* c, const char* from, const FileFacts* facts, char* name, int* error)
{
    unsigned char buffer[16384];
    FileHandle in, out;
    int ignored = 0;
    if (!c->open(from, kOpenToRead, &in, error)) return 0;
    if (CreateFreshFile(c, from, facts, name, &out, error) != kCallDone) {
        c->close(in, &ignored);
        return 0;
    }
    size_t got = 0;
    int done = 1;
    while (done && (done = c->read(in, buffer, sizeof buffer, &got, error)) && got > 0)
        done = c->write(out, buffer, got, error);
    c->close(in, &ignored);
    if (!FinishFreshFile(c, out, NULL, 0, done ? error : &ignored) || !done) {
        c->remove(name, &ignored);
        name[0] = '\0';
        return 0;
    }
    return 1;
}

// The file at target under a fresh name of its own: a second link to it, or a flushed copy where the volume has no
// links.
int KeepPreviousFile(const StagedWriteCalls* c, const char* target, const FileFacts* facts, char* name, int* error)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!StagedFreshName(c, target, name, error)) return 0;
        int linked = c->link(target, name, error);
        if (linked == kCallDone) return 1;
        if (linked == kCallNoLinks) return CopyFresh(c, target, facts, name, error);
        if (linked != kCallNameTaken) break;
    }
    name[0] = '\0';
    return 0;
}

// Moves from over to in one step (to may be missing). A move that is said to have failed may still have been made
// (a file server that reports the error of a later step of its own): it was when to now has the identity that
// from had before the move. A source that another program removed first is no move made, whatever stands under
// to. A failed move that left to missing (the platform's own steps could not put back the file they had moved
// aside) is undone here: that file goes back under to, so that every caller finds to as it was (should that fail
// too, it stays under its fresh name, which the save's clean-up keeps while to holds no file).
int MoveIntoPlace(const StagedWriteCalls* c, const char* from, const char* to, int* error)
{
    char displaced[kStagedPathSize], again[kStagedPathSize];
    int ignored = 0;
    FileFacts source, there;
    if (!c->look(from, &source, error)) return 0;
    if (c->moveOver(from, to, displaced, error)) return 1;
    if (displaced[0])
        (void)c->moveOver(displaced, to, again, &ignored);
    else if (c->look(to, &there, &ignored) && SameIdentity(&there, &source))
        return 1;
    return 0;
}

// The file a write of path replaces, into target: where the platform follows links, the file a link names.
int StagedTarget(const StagedWriteCalls* c, const char* path, char* target) { return ResolvedPath(c, path, target); }

// The backup's name beside the target.
int StagedBackupName(const StagedWriteCalls* c, const char* target, char* backup, int* error)
{
    if (MakeEntryName(target, c->separators, "", ".bak", backup, kStagedPathSize)) return 1;
    *error = c->nameTooLong;
    return 0;
}
