// Restore: the save file and its backup "<save>.bak" change places. The save becomes the bytes of the backup and
// the backup the save as it was, so that a second restore undoes the first.
//
// Where Linux's file system can, the two names are swapped in one step (renameat2 with RENAME_EXCHANGE). Elsewhere
// (Windows, the page, a file system that cannot) the swap is three moves, in this order: a second name (or a
// flushed copy) of the save goes under the save's in-flight name "<save>.restoring.tmp" beside it (hidden with a
// leading "." outside Windows); the backup moves over the save; the in-flight file moves to "<save>.bak". Killed at
// any step, both former contents are still on disk: each under its own name, or the save as it was under the
// in-flight name while "<save>.bak" is missing. The next restore, and every write of that save (under its lock),
// first finishes such a restore: with "<save>.bak" missing the in-flight file goes there, and otherwise it is a
// second name of the save that was never used and goes. So a kill and a run again end as one clean restore.
//
// The same first step of every write of a save removes what killed or failed writes of that save left under the
// fresh names of the save and of its backup ("<save>.<six letters>.tmp", "<save>.bak.<six letters>.tmp"): no more
// than new content never put in place, second names of files that are still there, and older backups that the
// write they belonged to was replacing anyway. While the save's name, or its backup's, holds no file, the leftovers
// of that name stay: one of them may be its only copy.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "messages.h"
#include "platform/file_calls.h"
#include "write/save_leftovers.h"

struct QuestUi;

// What a restore found, and why it stopped.
struct RestoreState {
    char save[kStagedPathSize];   // the file that the save's path leads to
    char backup[kStagedPathSize]; // "<save>.bak" beside it
    unsigned char* saveBytes;     // both files whole (kSaveFileSize bytes) once read; FreeRestoreState lets go
    unsigned char* backupBytes;
    int finished; // an interrupted restore was finished instead: the work is done, nothing is left to swap

    // Why it stopped: the error's code (0 while it goes on), the file concerned, the system's error when a call
    // failed, else the reason in English.
    uint32_t code;
    const char* sentence;
    const char* concerned;
    int systemError;
    char reason[kErrorReasonSize];
    // The swap failed after the save was already restored: says so, and where the save as it was is kept.
    char leftChanged[3 * kStagedPathSize];

    // A restore from a version of the save's history (backup is then that version's file): the save is replaced
    // by the version's bytes, the save as it was kept as "<save>.bak"; the version stays as it is.
    int fromVersion;
    // The front end whose history keeps the save as it is as a version just before the swap or write, or null;
    // versionNotKept when that could not be done (versionError the system's code), which never stops it.
    const QuestUi* versionsOf;
    int versionNotKept;
    int versionError;
};

void FreeRestoreState(RestoreState* state);

// Under the save file's lock: finishes what an interrupted write left, then reads the save file and its backup and
// sees that a restore can be made. Gives 1 when it can (the question is then asked about the bytes read); 0 when
// not, with state->code set, or with state->finished when an interrupted restore was finished instead. Refusals:
// no backup (0x05000002; in a folder that takes no new file, writes keep none), a backup that is a folder
// (0x05000003), of another size (0x05000004) or encrypted (0x05000005), the same bytes as the save (0x05000006);
// a backup that cannot be read or is no regular file (a FIFO, a device: never read) 0x05000007, a save file that
// cannot be read or is not 462,848 bytes 0x05000001.
int ReadForRestoreWith(const StagedWriteCalls* calls, const char* savePath, RestoreState* state);
// As ReadForRestoreWith, with the version at versionPath in the backup's place (fromVersion); an interrupted
// restore that the first step finishes does not stop it.
int ReadForRestoreFromWith(const StagedWriteCalls* calls, const char* savePath, const char* versionPath,
                           RestoreState* state);

// Under the save file's lock again, after the user's Yes: both files are read once more and must hold the bytes
// the question was asked about (else 0x03000000), then they change places. Gives 1 when done; 0 with state->code
// set, the files then as they were, unless state->leftChanged says otherwise.
int SwapWithBackupWith(const StagedWriteCalls* calls, RestoreState* state);

// The whole restore of the save file at savePath: the reads, the question (kQuestionRestore, one change per slot
// that differs: the quest it holds now as replaced, the one it gets back as the change's own), the swap, each under
// the save file's lock, and the error box if any. Gives 1 when the save now holds the backup's bytes (backupPath,
// kStagedPathSize bytes, then holds where the save as it was is kept), with *finished 1 when that came from
// finishing an interrupted restore without a question; 0 when refused, answered No, or after an error box.
int RestoreSave(QuestUi* ui, const char* savePath, char* backupPath, int* finished);

// As RestoreSave, from the version at versionPath: the save gets the version's bytes, "<save>.bak" the save as it
// was (its path then in backupPath), and the save as it was is also kept as the newest version.
int RestoreSaveFrom(QuestUi* ui, const char* savePath, const char* versionPath, char* backupPath);
