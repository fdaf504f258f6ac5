// The steps of a staged write that the restore of a save file (core/ops/save_restore.cpp) takes too: fresh names,
// the former file kept under one, and the move into place.
#include "write/staged_steps.h"

#include <stdio.h>
#include <string.h>

#include "fresh_name.h"
#include "platform/path.h"

int StagedFreshName(const StagedWriteCalls* c, const char* target, char* name)
{
    if (MakeFreshName(target, c->separators, c->lead, c->freshSeed(), name, kStagedPathSize)) return 1;
    name[0] = '\0';
    c->setLastError(c->nameTooLong);
    return 0;
}

int CreateFreshFile(const StagedWriteCalls* c, const char* target, const FileFacts* like, char* name, intptr_t* file)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!StagedFreshName(c, target, name)) return 0;
        int made = c->createNew(name, like, file);
        if (made == kCallDone) return made;
        if (made != kCallNameTaken) {
            name[0] = '\0';
            return made;
        }
    }
    name[0] = '\0';
    return kCallFailed;
}

int FinishFreshFile(const StagedWriteCalls* c, intptr_t file, const void* data, size_t size)
{
    int done = (size == 0 || c->write(file, data, size)) && c->flush(file);
    int code = c->lastError();
    if (!c->close(file) && done) return 0;
    c->setLastError(code);
    return done;
}


// A flushed copy of the file at from (described by facts) under a fresh name beside it, for a volume without links.
static int CopyFresh(const StagedWriteCalls* c, const char* from, const FileFacts* facts, char* name)
{
    unsigned char buffer[16384];
    intptr_t in, out;
    if (!c->openRead(from, &in)) return 0;
    if (CreateFreshFile(c, from, facts, name, &out) != kCallDone) {
        int code = c->lastError();
        c->close(in);
        c->setLastError(code);
        return 0;
    }
    size_t got = 0;
    int done = 1;
    while (done && (done = c->read(in, buffer, sizeof buffer, &got)) && got > 0) done = c->write(out, buffer, got);
    int code = c->lastError();
    c->close(in);
    c->setLastError(code);
    if (!FinishFreshFile(c, out, NULL, 0) || !done) {
        if (done) code = c->lastError();
        c->remove(name);
        name[0] = '\0';
        c->setLastError(code);
        return 0;
    }
    return 1;
}

// The file at target under a fresh name of its own: a second link to it, or a flushed copy where the volume has no
// links.
int KeepPreviousFile(const StagedWriteCalls* c, const char* target, const FileFacts* facts, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!StagedFreshName(c, target, name)) return 0;
        int linked = c->link(target, name);
        if (linked == kCallDone) return 1;
        if (linked == kCallNoLinks) return CopyFresh(c, target, facts, name);
        if (linked != kCallNameTaken) break;
    }
    name[0] = '\0';
    return 0;
}

// Moves from over to in one step (to may be missing). A move that is said to have failed may still have been made
// (a file server that reports the error of a later step of its own): when from is gone and to is there, it was. A
// failed move that left to missing (the platform's own steps could not put back the file they had moved aside)
// is undone here: that file goes back under to, so that every caller finds to as it was (should that fail too, it
// stays under its fresh name, which the save's clean-up keeps while to holds no file).
int MoveIntoPlace(const StagedWriteCalls* c, const char* from, const char* to)
{
    char displaced[kStagedPathSize], again[kStagedPathSize];
    if (c->moveOver(from, to, displaced)) return 1;
    int code = c->lastError();
    FileFacts left, there;
    if (displaced[0])
        (void)c->moveOver(displaced, to, again);
    else if (c->look(from, &left) && !left.exists && c->look(to, &there) && there.exists)
        return 1;
    c->setLastError(code);
    return 0;
}

// The file a write of path replaces, into target: where the platform follows links, the file a link names.
int StagedTarget(const StagedWriteCalls* c, const char* path, char* target) { return ResolvedPath(c, path, target); }

// The backup's name beside the target.
int StagedBackupName(const StagedWriteCalls* c, const char* target, char* backup)
{
    if (MakeEntryName(target, c->separators, "", ".bak", backup, kStagedPathSize)) return 1;
    c->setLastError(c->nameTooLong);
    return 0;
}

