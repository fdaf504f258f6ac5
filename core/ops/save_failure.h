// A failure met while the save file is locked, reported only once the lock is let go: no box ever waits while
// another writer does. Export, the slot writes and add take the lock and report through these.
#pragma once

#include <stdint.h>

#include "messages.h"
#include "platform/file_calls.h"
#include "write/save_lock.h"

struct QuestUi;

struct SaveFailure {
    uint32_t code;
    const char* sentence;
    const char* caption;
    char reason[kErrorReasonSize];
    int slotPartlyWritten;
    char leftChanged[3 * kStagedPathSize]; // which file is new and where its former content is kept, or ""
};

// Notes the failure and gives 0.
int NoteFailure(SaveFailure* failure, uint32_t code, const char* sentence, const char* caption, const char* reason);
// The save file's own failure, with the reason for the system's code that the failed call gave back.
int NoteSaveFailure(SaveFailure* failure, uint32_t code, const char* savePath, int systemError);
// Shows the noted failure's box.
void ReportSaveFailure(const QuestUi* ui, const char* savePath, const SaveFailure* failure);
// Takes the save file's lock, waiting out another program's brief hold; gives 0 with why, in English, in reason
// (kErrorReasonSize bytes) when it cannot be had. Every operation that locks the save takes it through here.
int TakeSaveLock(const char* savePath, SaveLock* lock, char* reason);
// Takes the save file's lock for the operation whose code is given, or notes why it cannot be taken.
int LockForOperation(const char* savePath, uint32_t code, SaveLock* lock, SaveFailure* failure);
