// Restore from the backup, and the first step of every write of a save: finishing what an interrupted one left.
#include "ops/save_restore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fresh_name.h"
#include "ops/save_failure.h"
#include "ops/save_versions.h"
#include "platform/file_read.h"
#include "platform/path.h"
#include "platform/system_error.h"
#include "quest_ui.h"
#include "save/quest_file.h"
#include "save/quest_name.h"
#include "save/save_layout.h"
#include "text_builder.h"
#include "write/save_lock.h"
#include "write/staged_steps.h"
#include "write/staged_write.h"

// Why a restore stopped when memory ran out: its box is an error's, not a file's.
static const char kReasonOutOfMemory[] = "out of memory";

void FreeRestoreState(RestoreState* state)
{
    free(state->saveBytes);
    free(state->backupBytes);
    state->saveBytes = state->backupBytes = NULL;
}

static int Stop(RestoreState* state, uint32_t code, const char* sentence, const char* concerned, const char* reason)
{
    state->code = code;
    state->sentence = sentence;
    state->concerned = concerned;
    TextBuilder text;
    StartText(&text, state->reason, sizeof state->reason);
    AppendText(&text, reason);
    return 0;
}

// A call failed: the reason is the system's code that it gave, told when the error is shown.
static int StopWithError(RestoreState* state, uint32_t code, const char* sentence, const char* concerned,
                         int systemError)
{
    state->systemError = systemError;
    return Stop(state, code, sentence, concerned, "");
}

// Reads the regular file at path, its save file's size and one byte more (bytes has room for them), and tells its
// size: what the read found, or the size the open file gives when it has more. A file that is not a regular file
// gives 0 with *error 0 and *kind set.
static int ReadSaveSized(const StagedWriteCalls* c, const char* path, unsigned char* bytes, uint64_t* size,
                         FileKind* kind, int* error)
{
    FileRead read;
    int done = ReadRegularFile(c, path, kOpenToRead, 0, bytes, kSaveFileSize + 1, &read);
    *error = read.error;
    *kind = read.open.kind;
    *size = read.got > (size_t)kSaveFileSize && read.open.size > read.got ? read.open.size : read.got;
    return done;
}

// Where a file that is not there would go: in a folder that takes no new file, writes keep no backup.
static int FolderTakesNewFile(const StagedWriteCalls* c, const char* target)
{
    char name[kStagedPathSize];
    FileHandle file;
    int ignored = 0;
    if (!StagedFreshName(c, target, name, &ignored)) return 1;
    int made = c->createNew(name, NULL, &file, &ignored);
    if (made != kCallDone) return made != kCallFolderRefused;
    c->close(file, &ignored);
    c->remove(name, &ignored);
    return 1;
}

static const char* NameOf(const StagedWriteCalls* c, const char* path) { return EntryOfPath(path, c->separators); }

// Reads both files into fresh buffers and applies the refusals.
static int ReadPair(const StagedWriteCalls* c, RestoreState* state, unsigned char* save, unsigned char* backup)
{
    char size[kErrorReasonSize];
    const char* backupName = NameOf(c, state->backup);
    char reason[kErrorReasonSize];
    TextBuilder text;
    StartText(&text, reason, sizeof reason);
    uint64_t saveSize = 0, backupSize = 0;
    int error = 0;
    FileKind kind = kKindNone;
    // A save that a write would not replace (read-only, or no plain file) is not replaced by a restore either.
    if (!c->mayWrite(state->save, &error))
        return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
    if (!ReadSaveSized(c, state->save, save, &saveSize, &kind, &error)) {
        if (error) return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, DescribeFileKind(kind));
    }
    if (saveSize != kSaveFileSize) {
        DescribeSaveSize(saveSize, size, sizeof size);
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, size);
    }
    FileFacts facts;
    if (!c->look(state->backup, &facts, &error))
        return StopWithError(state, kErrorRestoreBackupRead, kSentenceBackupCannotOpen, state->backup, error);
    if (!facts.exists) {
        if (!FolderTakesNewFile(c, state->save))
            AppendText(&text, "in a folder that takes no new file writes keep no backup, so ");
        AppendText(&text, "there is no ");
        AppendText(&text, backupName);
        AppendText(&text, " to restore from");
        return Stop(state, kErrorRestoreNoBackup, kSentenceNoBackup, state->backup, reason);
    }
    if (facts.kind == kKindFolder) {
        AppendText(&text, backupName);
        AppendText(&text, " is a folder, not a save file");
        return Stop(state, kErrorRestoreBackupFolder, kSentenceBackupCannotOpen, state->backup, reason);
    }
    // A FIFO or a device is never read: it could hold the read for good.
    if (facts.kind != kKindRegular || !ReadSaveSized(c, state->backup, backup, &backupSize, &kind, &error)) {
        if (facts.kind == kKindRegular && error)
            return StopWithError(state, kErrorRestoreBackupRead, kSentenceBackupCannotOpen, state->backup, error);
        AppendText(&text, backupName);
        AppendText(&text, " is ");
        AppendText(&text, DescribeFileKind(facts.kind != kKindRegular ? facts.kind : kind));
        return Stop(state, kErrorRestoreBackupRead, kSentenceBackupCannotOpen, state->backup, reason);
    }
    if (backupSize != kSaveFileSize) {
        DescribeSaveSize(backupSize, size, sizeof size);
        int encrypted = backupSize == kEncryptedSaveSize;
        AppendText(&text, backupName);
        AppendText(&text, " is ");
        AppendText(&text, size);
        return Stop(state, encrypted ? kErrorRestoreBackupEncrypted : kErrorRestoreBackupSize,
                    encrypted ? kSentenceEncrypted : kSentenceWrongSize, state->backup, reason);
    }
    if (memcmp(save, backup, kSaveFileSize) == 0) {
        AppendText(&text, "nothing to restore: ");
        AppendText(&text, backupName);
        AppendText(&text, " holds the same bytes as ");
        AppendText(&text, NameOf(c, state->save));
        return Stop(state, kErrorRestoreNothing, kSentenceNothingToRestore, state->backup, reason);
    }
    return 1;
}

// The first step under the lock, for the reads and for the swap.
static int FinishFirst(const StagedWriteCalls* c, RestoreState* state, int* finished)
{
    int error = 0;
    if (FinishInterruptedWritesWith(c, state->save, finished, &error)) return 1;
    return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
}

static int ReadForRestoreOf(const StagedWriteCalls* c, const char* savePath, const char* versionPath,
                            RestoreState* state)
{
    memset(state, 0, sizeof *state);
    state->fromVersion = versionPath != NULL;
    int error = 0;
    if (!StagedTarget(c, savePath, state->save) || !StagedBackupName(c, state->save, state->backup, &error))
        return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, savePath, c->nameTooLong);
    if (versionPath) {
        if (strlen(versionPath) >= sizeof state->backup)
            return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, versionPath, c->nameTooLong);
        strcpy(state->backup, versionPath);
    }
    if (!FinishFirst(c, state, &state->finished)) return 0;
    if (state->finished && !versionPath) return 0;
    state->finished = 0;
    // Each with room for the byte more than a save file holds that shows a file has grown.
    state->saveBytes = (unsigned char*)malloc(kSaveFileSize + 1);
    state->backupBytes = (unsigned char*)malloc(kSaveFileSize + 1);
    if (!state->saveBytes || !state->backupBytes) {
        FreeRestoreState(state);
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, kReasonOutOfMemory);
    }
    if (ReadPair(c, state, state->saveBytes, state->backupBytes)) return 1;
    FreeRestoreState(state);
    return 0;
}

int ReadForRestoreWith(const StagedWriteCalls* c, const char* savePath, RestoreState* state)
{
    return ReadForRestoreOf(c, savePath, NULL, state);
}

int ReadForRestoreFromWith(const StagedWriteCalls* c, const char* savePath, const char* versionPath,
                           RestoreState* state)
{
    return ReadForRestoreOf(c, savePath, versionPath, state);
}

// A version's bytes become the save, written as every save is, with the save as it was as its backup.
static int WriteVersionOver(const StagedWriteCalls* c, RestoreState* state)
{
    FileWriteError error = {0, 0};
    FileWriteLeft left;
    error.left = &left;
    if (ReplaceFileWholeWith(c, state->save, state->backupBytes, kSaveFileSize, 1, &error)) return 1;
    if (left.newFile[0]) {
        TextBuilder text;
        StartText(&text, state->leftChanged, sizeof state->leftChanged);
        AppendText(&text, left.newFile);
        AppendText(&text, left.formerKeptAs[0] ? " holds new content; its former content is kept as " : " is new");
        AppendText(&text, left.formerKeptAs);
    }
    return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error.systemError);
}

// The three moves where the names cannot be swapped in one step.
static int SwapByMoves(const StagedWriteCalls* c, RestoreState* state)
{
    char inFlight[kStagedPathSize], kept[kStagedPathSize];
    FileFacts facts;
    int error = 0, ignored = 0;
    if (!InFlightRestoreName(c, state->save, inFlight, &error) || !c->look(state->save, &facts, &error) ||
        !KeepPreviousFile(c, state->save, &facts, kept, &error))
        return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
    // Only a whole second name of the save ever stands under the in-flight name.
    if (!MoveIntoPlace(c, kept, inFlight, &error)) {
        StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
        c->remove(kept, &ignored);
        return 0;
    }
    if ((c->readyToReplace && !c->readyToReplace(state->save, &error)) ||
        !MoveIntoPlace(c, state->backup, state->save, &error)) {
        StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
        c->remove(inFlight, &ignored);
        return 0;
    }
    if (!MoveIntoPlace(c, inFlight, state->backup, &error)) {
        StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->backup, error);
        TextBuilder left;
        StartText(&left, state->leftChanged, sizeof state->leftChanged);
        AppendText(&left, state->save);
        AppendText(&left, " already holds the bytes of the backup; the save as it was is kept as ");
        AppendText(&left, inFlight);
        AppendText(&left, ", which the next restore or write of this save puts in place as ");
        AppendText(&left, state->backup);
        return 0;
    }
    if (c->flushFolder) c->flushFolder(state->save);
    return 1;
}

int SwapWithBackupWith(const StagedWriteCalls* c, RestoreState* state)
{
    int finished = 0;
    if (!FinishFirst(c, state, &finished)) return 0;
    unsigned char* save = (unsigned char*)malloc(kSaveFileSize + 1);
    unsigned char* backup = (unsigned char*)malloc(kSaveFileSize + 1);
    int same = 0;
    int read = save && backup && ReadPair(c, state, save, backup);
    if (read)
        same = memcmp(save, state->saveBytes, kSaveFileSize) == 0 &&
               memcmp(backup, state->backupBytes, kSaveFileSize) == 0;
    free(save);
    free(backup);
    if (!save || !backup)
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, kReasonOutOfMemory);
    if (!read) {
        // Another program made them equal, or took the backup away, since the question.
        if (state->code != kErrorRestoreSave && state->code != kErrorRestoreBackupRead)
            return Stop(state, kErrorSaveChanged, kSentenceSaveChanged, state->save,
                        "the save file or its backup has changed since they were read");
        return 0;
    }
    if ((finished && !state->fromVersion) || !same)
        return Stop(state, kErrorSaveChanged, kSentenceSaveChanged, state->save,
                    "the save file or its backup has changed since they were read");
    if (state->versionsOf &&
        !KeepVersionBeforeWrite(state->versionsOf, state->save, state->saveBytes, kSaveFileSize, &state->versionError))
        state->versionNotKept = 1;
    if (state->fromVersion) return WriteVersionOver(c, state);

    if (c->exchange) {
        int error = 0;
        int swapped = c->exchange(state->save, state->backup, &error);
        if (swapped == kCallDone) {
            if (c->flushFolder) c->flushFolder(state->save);
            return 1;
        }
        if (swapped != kCallUnsupported)
            return StopWithError(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, error);
    }
    return SwapByMoves(c, state);
}

// The question's changes: every slot whose bytes differ, with the quest it holds now and the one it gets back.
struct RestoreQuestion {
    QuestChange changes[kSlotCount];
    QuestFileInfo now[kSlotCount], back[kSlotCount];
    int count;
};

static void FindChanges(const RestoreState* state, RestoreQuestion* question)
{
    question->count = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        const unsigned char* now = state->saveBytes + SlotStart(slot);
        const unsigned char* back = state->backupBytes + SlotStart(slot);
        if (memcmp(now, back, kSlotSize) == 0) continue;
        int i = question->count++;
        QuestInfoFromImage(now, &question->now[i]);
        QuestInfoFromImage(back, &question->back[i]);
        QuestChange change = {slot, question->back[i].number, question->back[i].rawName, question->now[i].number,
                              question->now[i].rawName};
        question->changes[i] = change;
    }
}

// A quest's name as the window shows it, or what an empty slot is called; null when it cannot be made.
static char* DisplayOf(int32_t number, const char* rawName)
{
    if (number != 0) return QuestNameToDisplay(rawName);
    size_t size = strlen(kQuestEmptyName) + 1;
    char* text = (char*)malloc(size);
    if (text) memcpy(text, kQuestEmptyName, size);
    return text;
}

// Asks the question: 1 for Yes, 0 for No, -1 when its text could not be made (out of memory), which is stopped
// with a box rather than taken for a No.
static int AskRestore(const QuestUi* ui, RestoreState* state)
{
    RestoreQuestion question;
    FindChanges(state, &question);
    enum { kTextSize = kSlotCount * kQuestionTextSize };
    char* text = (char*)malloc(kTextSize);
    int made = text != NULL;
    TextBuilder words;
    if (made) StartText(&words, text, kTextSize);
    for (int i = 0; made && i < question.count; i++) {
        const QuestChange& change = question.changes[i];
        char* now = DisplayOf(change.replacedNumber, change.replacedName);
        char* back = DisplayOf(change.number, change.rawName);
        made = now && back;
        if (made)
            AppendFormatted(&words, kQuestionRestoreLineFormat, change.slot, (int)change.replacedNumber, now,
                            (int)change.number, back);
        free(now);
        free(back);
    }
    if (!made) {
        free(text);
        Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, kReasonOutOfMemory);
        return -1;
    }
    if (question.count == 0) AppendText(&words, kQuestionRestoreNoSlot);
    AppendText(&words, kQuestionRestoreClose);
    QuestionSubject subject = {kQuestionRestore,
                               question.count ? question.changes[0].slot : 0,
                               question.count ? question.changes[0].number : 0,
                               question.count ? question.changes[0].rawName : "",
                               question.changes,
                               question.count};
    int yes = ui->askYesNo(ui, text, kCaptionRestore, &subject);
    free(text);
    return yes;
}

static void ReportRestoreFailure(const QuestUi* ui, const RestoreState* state)
{
    char reason[kErrorReasonSize];
    snprintf(reason, sizeof reason, "%s", state->reason);
    if (!reason[0] && state->systemError) DescribeFileError(state->systemError, state->concerned, reason, sizeof reason);
    const char* caption = state->code == kErrorSaveChanged || state->code == kErrorRestoreNothing ||
                                  strcmp(state->reason, kReasonOutOfMemory) == 0
                              ? kCaptionError
                              : kCaptionFileOpenError;
    ErrorDetail detail = {state->concerned, reason, 0, 0, 0, state->leftChanged};
    ReportErrorWithDetail(ui, state->code, state->sentence, caption, &detail);
}

// One phase under the save file's lock; a lock that another program holds throughout the wait refuses it.
static int LockedPhase(const char* savePath, RestoreState* state, SaveLock* lock)
{
    char reason[kErrorReasonSize];
    if (TakeSaveLock(savePath, lock, reason)) return 1;
    return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, savePath, reason);
}

static int RunRestore(QuestUi* ui, const char* savePath, const char* versionPath, char* backupPath, int* finished)
{
    RestoreState* state = (RestoreState*)calloc(1, sizeof(RestoreState));
    *finished = 0;
    if (!state) {
        ReportErrorAbout(ui, kErrorRestoreSave, kSentenceRestoreFailed, kCaptionError, savePath, kReasonOutOfMemory);
        return 0;
    }
    SaveLock lock;
    int ready = LockedPhase(savePath, state, &lock);
    if (ready) {
        ready = ReadForRestoreOf(FileCallsOf(ui), savePath, versionPath, state);
        UnlockSaveFile(&lock);
    }
    int done = 0;
    if (state->finished) {
        done = *finished = 1;
    } else if (ready) {
        int yes = AskRestore(ui, state);
        if (yes == 0) {
            FreeRestoreState(state);
            free(state);
            return 0;
        }
        done = yes > 0 && LockedPhase(savePath, state, &lock);
        if (done) {
            state->versionsOf = ui;
            done = SwapWithBackupWith(FileCallsOf(ui), state);
            UnlockSaveFile(&lock);
        }
    }
    if (done) {
        int error = 0;
        if (!versionPath) snprintf(backupPath, kStagedPathSize, "%s", state->backup);
        else if (!StagedBackupName(FileCallsOf(ui), state->save, backupPath, &error)) backupPath[0] = '\0';
    }
    if (!done) ReportRestoreFailure(ui, state);
    if (done && state->versionNotKept && ui->noteWrite) {
        WriteNotes notes;
        memset(&notes, 0, sizeof notes);
        notes.versionNotKept = 1;
        notes.versionError = state->versionError;
        ui->noteWrite(ui, &notes);
    }
    FreeRestoreState(state);
    free(state);
    return done;
}

int RestoreSave(QuestUi* ui, const char* savePath, char* backupPath, int* finished)
{
    return RunRestore(ui, savePath, NULL, backupPath, finished);
}

int RestoreSaveFrom(QuestUi* ui, const char* savePath, const char* versionPath, char* backupPath)
{
    int finished = 0;
    return RunRestore(ui, savePath, versionPath, backupPath, &finished);
}
