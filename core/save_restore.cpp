// Restore from the backup, and the first step of every write of a save: finishing what an interrupted one left.
#include "save_restore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fresh_name.h"
#include "platform/system_error.h"
#include "quest_file.h"
#include "quest_name.h"
#include "quest_ui.h"
#include "save_layout.h"
#include "save_lock.h"
#include "staged_steps.h"

// Trades a save with its ".bak" backup after asking the user, and completes a trade that was cut
// off. RestoreSave drives it: under the lock it reads both files into a RestoreState, lets the
// lock go while the question is open, then locks again and swaps only if a second reading finds
// the same bytes. FinishInterruptedWritesWith runs ahead of both readings and tells from the names
// on disk how far an earlier swap came. Failures travel in the RestoreState as a code, a sentence
// and a reason until ReportRestoreFailure shows them.
static const char kInFlightEnd[] = "restoring.tmp";

// The file a write of savePath replaces: the one a link names.
static int TargetOf(const StagedWriteCalls* c, const char* savePath, char* target)
{
    size_t length = strlen(savePath);
    if (c->resolve) return c->resolve(savePath, target);
    // The '\0' needs room too, so a path of exactly kStagedPathSize bytes is refused.
    if (length >= kStagedPathSize) return 0;
    memcpy(target, savePath, length + 1);
    return 1;
}

// The backup stands beside the file a link names, not beside the link: the target "a/hero.sav"
// gives "a/hero.sav.bak". Gives 0 when a path does not fit; snprintf returns the length it wanted,
// so a cut name is noticed.
int SaveBackupPathWith(const StagedWriteCalls* c, const char* savePath, char backup[kStagedPathSize])
{
    char target[kStagedPathSize];
    if (!TargetOf(c, savePath, target)) return 0;
    return snprintf(backup, kStagedPathSize, "%s.bak", target) < kStagedPathSize;
}

int SaveBackupPath(const char* savePath, char backup[kStagedPathSize])
{
    return SaveBackupPathWith(&kPlatformWriteCalls, savePath, backup);
}

// What the fresh names beside target begin with: its folder, the lead, its name (cut as the maker cuts it) and a
// dot; the six letters and ".tmp" follow.
static int FreshPrefix(const StagedWriteCalls* c, const char* target, std::string* prefix)
{
    char name[kStagedPathSize];
    // This name is not created on disk; only the part before its last ten bytes is used.
    if (!MakeFreshName(target, c->separators, c->lead, 0, name, sizeof name)) return 0;
    size_t length = strlen(name);
    *prefix = std::string(name, length - strlen("abcdef.tmp"));
    return 1;
}

// Unlike a fresh name, this one is the same on every call for a target, so a later run can find
// what a killed swap left. "restoring.tmp" has 13 bytes where IsFreshOf wants 10 after the prefix,
// so RemoveLeftovers passes it over.
static int InFlightName(const StagedWriteCalls* c, const char* target, char* name)
{
    std::string prefix;
    // sizeof kInFlightEnd counts the '\0', so the sum is all the room the name takes.
    if (!FreshPrefix(c, target, &prefix) || prefix.size() + sizeof kInFlightEnd > kStagedPathSize) {
        c->setLastError(c->nameTooLong);
        return 0;
    }
    snprintf(name, kStagedPathSize, "%s%s", prefix.c_str(), kInFlightEnd);
    return 1;
}

// The part of a path after its folder.
static const char* BaseOf(const StagedWriteCalls* c, const char* path)
{
    // A path with no separator is all name; one that ends in a separator gives an empty name.
    const char* base = path;
    for (const char* at = path; *at; at++)
        if (strchr(c->separators, *at)) base = at + 1;
    return base;
}

// Gathers names while the folder is being listed; RemoveLeftovers deletes them only once the
// listing is over.
struct LeftoverSearch {
    std::string saveFresh, backupFresh; // the names' beginnings, without the folder
    std::vector<std::string> found;
};

// With start "x.", the name "x.a1b2c3.tmp" fits, while "x.A1b2c3.tmp" fails on its capital letter.
// The length is settled first, which keeps the later positions inside the name.
static int IsFreshOf(const std::string& name, const std::string& start)
{
    if (name.size() != start.size() + 10 || name.compare(0, start.size(), start) != 0) return 0;
    if (name.compare(name.size() - 4, 4, ".tmp") != 0) return 0;
    for (size_t i = start.size(); i < start.size() + 6; i++)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return 0;
    return 1;
}

static void NoteLeftover(void* context, const char* name)
{
    LeftoverSearch* search = (LeftoverSearch*)context;
    if (IsFreshOf(name, search->saveFresh) || IsFreshOf(name, search->backupFresh)) search->found.push_back(name);
}

// Removes the leftovers of the save's writes; one that will not go is left for the next write.
static void RemoveLeftovers(const StagedWriteCalls* c, const char* target, const char* backup)
{
    if (!c->listFolder) return;
    std::string saveFresh, backupFresh;
    if (!FreshPrefix(c, target, &saveFresh) || !FreshPrefix(c, backup, &backupFresh)) return;
    // The backup's path is the target's with ".bak" added, so both lie in one folder and its
    // length cuts both prefixes.
    size_t folder = (size_t)(BaseOf(c, target) - target);
    LeftoverSearch search;
    search.saveFresh = saveFresh.substr(folder);
    search.backupFresh = backupFresh.substr(folder);
    // Clearing up does not count in the write's outcome, so the error code found here is put back
    // afterwards.
    int code = c->lastError();
    if (c->listFolder(target, NoteLeftover, &search))
        for (const std::string& name : search.found) (void)c->remove((std::string(target, folder) + name).c_str());
    c->setLastError(code);
}

// target is the path after any link was followed. Gives 1 also when there was nothing to finish;
// *finished is 1 only when a half-done swap was completed. If the in-flight name is there, the
// backup decides: missing, the second move of SwapByMoves had been made; present, it had not.
int FinishInterruptedWritesWith(const StagedWriteCalls* c, const char* target, int* finished)
{
    *finished = 0;
    char inFlight[kStagedPathSize], backup[kStagedPathSize];
    if (!InFlightName(c, target, inFlight)) return 0;
    if (snprintf(backup, sizeof backup, "%s.bak", target) >= (int)sizeof backup) {
        c->setLastError(c->nameTooLong);
        return 0;
    }
    FileFacts held, kept;
    if (!c->look(inFlight, &held)) return 0;
    if (held.exists) {
        if (!c->look(backup, &kept)) return 0;
        if (!kept.exists) {
            // Killed once the backup had moved over the save: the save as it was goes where the backup was.
            if (!MoveIntoPlace(c, inFlight, backup)) return 0;
            if (c->flushFolder) c->flushFolder(backup);
            *finished = 1;
        } else if (!c->remove(inFlight)) {
            // Killed before the backup moved: the in-flight file is a second name of the save, never used.
            return 0;
        }
    }
    // Runs also when no swap was in flight, since a write that was cut off can leave fresh names
    // too.
    RemoveLeftovers(c, target, backup);
    return 1;
}

int FinishInterruptedWrites(const char* savePath, int* finished)
{
    char target[kStagedPathSize];
    if (!TargetOf(&kPlatformWriteCalls, savePath, target)) {
        kPlatformWriteCalls.setLastError(kPlatformWriteCalls.nameTooLong);
        return 0;
    }
    return FinishInterruptedWritesWith(&kPlatformWriteCalls, target, finished);
}

// The pointers are cleared so that a second call does no harm: ReadForRestoreWith frees on
// failure, and RestoreSave frees again at its end.
void FreeRestoreState(RestoreState* state)
{
    free(state->saveBytes);
    free(state->backupBytes);
    state->saveBytes = state->backupBytes = NULL;
}

// text, cut to fit size bytes.
static void PutText(char* out, size_t size, const std::string& text)
{
    // size must be at least 1. With size 8, a text of 7 bytes goes in whole and one of 8 loses its
    // last byte to the '\0'.
    size_t length = text.size() < size ? text.size() : size - 1;
    memcpy(out, text.data(), length);
    out[length] = '\0';
}

// Gives 0 so that callers can return its result directly. sentence and concerned are kept as
// pointers and must last until the report; reason is copied, since callers pass temporary strings.
static int Stop(RestoreState* state, uint32_t code, const char* sentence, const char* concerned, const char* reason)
{
    state->code = code;
    state->sentence = sentence;
    state->concerned = concerned;
    PutText(state->reason, sizeof state->reason, reason);
    return 0;
}

// A call failed: the reason is the system's, read when the error is shown.
static int StopWithError(const StagedWriteCalls* c, RestoreState* state, uint32_t code, const char* sentence,
                         const char* concerned)
{
    // Taken at once, before a remove or an unlock can put another code in its place, so callers
    // stop first and clean up after.
    state->systemError = c->lastError();
    return Stop(state, code, sentence, concerned, "");
}

// Reads the file at path: its first kSaveFileSize bytes into bytes, and its size in *size.
static int ReadSaveSized(const StagedWriteCalls* c, const char* path, unsigned char* bytes, uint64_t* size)
{
    // Bytes past kSaveFileSize land here only to be counted: a file 10 bytes too long gives *size
    // = kSaveFileSize + 10, and nothing is written beyond the end of bytes.
    static unsigned char spare[65536];
    intptr_t in;
    if (!c->openRead(path, &in)) return 0;
    *size = 0;
    size_t got = 0;
    int done;
    // A read may come short, so the loop runs until one gives nothing. done then tells the end of
    // the file from a failed read, which gives 0.
    while ((done = c->read(in, *size < kSaveFileSize ? bytes + *size : spare,
                           *size < kSaveFileSize ? (size_t)(kSaveFileSize - *size) : sizeof spare, &got)) &&
           got > 0)
        *size += got;
    // close may change the last error, and the caller reports the read's.
    int code = c->lastError();
    c->close(in);
    c->setLastError(code);
    return done;
}

// Where a file that is not there would go: in a folder that takes no new file, writes keep no backup.
static int FolderTakesNewFile(const StagedWriteCalls* c, const char* target)
{
    char name[kStagedPathSize];
    intptr_t file;
    // Found out by trying: a file is made under a fresh name and removed at once. Only a refusal
    // by the folder gives 0; no name to try or some other failure proves nothing about the folder
    // and counts as yes.
    if (!StagedFreshName(c, target, name)) return 1;
    int made = c->createNew(name, NULL, &file);
    if (made != kCallDone) return made != kCallFolderRefused;
    c->close(file);
    c->remove(name);
    return 1;
}

static const char* NameOf(const StagedWriteCalls* c, const char* path) { return BaseOf(c, path); }

// Reads both files into fresh buffers and applies the refusals.
static int ReadPair(const StagedWriteCalls* c, RestoreState* state, unsigned char* save, unsigned char* backup)
{
    char size[kErrorReasonSize];
    const std::string backupName = NameOf(c, state->backup);
    uint64_t saveSize = 0, backupSize = 0;
    // The save is judged first, so trouble in it is reported ahead of any in the backup.
    // SwapWithBackupWith sorts the refusals by state->code, so a new one here needs a code that
    // falls on the right side there.
    if (!ReadSaveSized(c, state->save, save, &saveSize))
        return StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
    if (saveSize != kSaveFileSize) {
        DescribeSaveSize(saveSize, size, sizeof size);
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, size);
    }
    FileFacts facts;
    if (!c->look(state->backup, &facts))
        return StopWithError(c, state, kErrorRestoreBackupRead, kSentenceBackupCannotOpen, state->backup);
    if (!facts.exists) {
        std::string reason = "there is no " + backupName + " to restore from";
        // The test creates a file, so it is made only once the backup is known to be missing.
        if (!FolderTakesNewFile(c, state->save))
            reason = "in a folder that takes no new file writes keep no backup, so " + reason;
        return Stop(state, kErrorRestoreNoBackup, kSentenceNoBackup, state->backup, reason.c_str());
    }
    if (facts.folder)
        return Stop(state, kErrorRestoreBackupFolder, kSentenceBackupCannotOpen, state->backup,
                    (backupName + " is a folder, not a save file").c_str());
    if (!ReadSaveSized(c, state->backup, backup, &backupSize))
        return StopWithError(c, state, kErrorRestoreBackupRead, kSentenceBackupCannotOpen, state->backup);
    if (backupSize != kSaveFileSize) {
        DescribeSaveSize(backupSize, size, sizeof size);
        int encrypted = backupSize == kEncryptedSaveSize;
        return Stop(state, encrypted ? kErrorRestoreBackupEncrypted : kErrorRestoreBackupSize,
                    encrypted ? kSentenceEncrypted : kSentenceWrongSize, state->backup,
                    (backupName + " is " + size).c_str());
    }
    // A pair that passes differs somewhere, if only outside the slots; AskRestore counts on this
    // when it finds no changed slot.
    if (memcmp(save, backup, kSaveFileSize) == 0)
        return Stop(
            state, kErrorRestoreNothing, kSentenceNothingToRestore, state->backup,
            ("nothing to restore: " + backupName + " holds the same bytes as " + NameOf(c, state->save)).c_str());
    return 1;
}

// The first step under the lock, for the reads and for the swap.
static int FinishFirst(const StagedWriteCalls* c, RestoreState* state, int* finished)
{
    // Settled before any reading, or a half-done swap would look like a save that has no backup.
    if (FinishInterruptedWritesWith(c, state->save, finished)) return 1;
    return StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
}

// On 1 both buffers are filled and belong to state until FreeRestoreState. On 0 either state->code
// tells why, or state->finished is 1 and there is nothing to ask. state is wiped at the start, so
// it must not own buffers when passed in.
int ReadForRestoreWith(const StagedWriteCalls* c, const char* savePath, RestoreState* state)
{
    memset(state, 0, sizeof *state);
    if (!TargetOf(c, savePath, state->save) ||
        snprintf(state->backup, sizeof state->backup, "%s.bak", state->save) >= (int)sizeof state->backup) {
        c->setLastError(c->nameTooLong);
        // state->save may hold no path yet, so the caller's own path is named.
        return StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, savePath);
    }
    // After a completed swap the save holds the backup's bytes and the backup the save's; going on
    // would offer to undo that.
    if (!FinishFirst(c, state, &state->finished) || state->finished) return 0;
    state->saveBytes = (unsigned char*)malloc(kSaveFileSize);
    state->backupBytes = (unsigned char*)malloc(kSaveFileSize);
    if (!state->saveBytes || !state->backupBytes) {
        FreeRestoreState(state);
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, "out of memory");
    }
    if (ReadPair(c, state, state->saveBytes, state->backupBytes)) return 1;
    FreeRestoreState(state);
    return 0;
}

// The three moves where the names cannot be swapped in one step.
static int SwapByMoves(const StagedWriteCalls* c, RestoreState* state)
{
    // With save A and backup B: A gets a second name, which moves to the in-flight name; B moves
    // over the save; the in-flight A moves to the backup's name. A kill after the second move
    // leaves A in flight and no backup, the very state FinishInterruptedWritesWith completes.
    char inFlight[kStagedPathSize], kept[kStagedPathSize];
    FileFacts facts;
    if (!InFlightName(c, state->save, inFlight) || !c->look(state->save, &facts) ||
        !KeepPreviousFile(c, state->save, &facts, kept))
        return StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
    // Only a whole second name of the save ever stands under the in-flight name.
    if (!MoveIntoPlace(c, kept, inFlight)) {
        StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
        c->remove(kept);
        return 0;
    }
    if ((c->readyToReplace && !c->readyToReplace(state->save)) || !MoveIntoPlace(c, state->backup, state->save)) {
        StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
        // Save and backup still stand under their own names, so the second name of the save can
        // go.
        c->remove(inFlight);
        return 0;
    }
    if (!MoveIntoPlace(c, inFlight, state->backup)) {
        StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->backup);
        // The in-flight file must not be removed here: the save's name now holds the backup's
        // bytes, so this is where the save as it was lives on.
        PutText(state->leftChanged, sizeof state->leftChanged,
                std::string(state->save) + " already holds the bytes of the backup; the save as it was is kept as " +
                    inFlight + ", which the next restore or write of this save puts in place as " + state->backup);
        return 0;
    }
    if (c->flushFolder) c->flushFolder(state->save);
    return 1;
}

// Needs a state for which ReadForRestoreWith gave 1, its buffers still held. The lock was free
// while the question stood, so both files are read again and compared byte for byte with what the
// question was made from.
int SwapWithBackupWith(const StagedWriteCalls* c, RestoreState* state)
{
    int finished = 0;
    if (!FinishFirst(c, state, &finished)) return 0;
    unsigned char* save = (unsigned char*)malloc(kSaveFileSize);
    unsigned char* backup = (unsigned char*)malloc(kSaveFileSize);
    int same = 0;
    int read = save && backup && ReadPair(c, state, save, backup);
    if (read)
        same = memcmp(save, state->saveBytes, kSaveFileSize) == 0 &&
               memcmp(backup, state->backupBytes, kSaveFileSize) == 0;
    free(save);
    free(backup);
    if (!save || !backup) return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, state->save, "out of memory");
    if (!read) {
        // Another program made them equal, or took the backup away, since the question.
        if (state->code != kErrorRestoreSave && state->code != kErrorRestoreBackupRead)
            return Stop(state, kErrorSaveChanged, kSentenceSaveChanged, state->save,
                        "the save file or its backup has changed since they were read");
        // The save or the backup could not be read as it should, and the refusal ReadPair recorded
        // stands.
        return 0;
    }
    // A swap completed a moment ago counts as a change in itself, whatever the bytes compare to.
    if (finished || !same)
        return Stop(state, kErrorSaveChanged, kSentenceSaveChanged, state->save,
                    "the save file or its backup has changed since they were read");

    // An exchange in one step has no state in between to recover from, so it needs no in-flight
    // name. Only kCallUnsupported goes on to the moves; any other failure ends here.
    if (c->exchange) {
        int swapped = c->exchange(state->save, state->backup);
        if (swapped == kCallDone) {
            if (c->flushFolder) c->flushFolder(state->save);
            return 1;
        }
        if (swapped != kCallUnsupported)
            return StopWithError(c, state, kErrorRestoreSave, kSentenceRestoreFailed, state->save);
    }
    return SwapByMoves(c, state);
}

// The question's changes: every slot whose bytes differ, with the quest it holds now and the one it gets back.
struct RestoreQuestion {
    // The rawName pointers in changes are taken from now and back, so the three stay together
    // until the question is answered.
    QuestChange changes[kSlotCount];
    QuestFileInfo now[kSlotCount], back[kSlotCount];
    int count;
};

static void FindChanges(const RestoreState* state, RestoreQuestion* question)
{
    question->count = 0;
    // Slots count from 1 and changes from 0: if slot 2 is the first that differs, it becomes
    // changes[0].
    for (int slot = 1; slot <= kSlotCount; slot++) {
        const unsigned char* now = state->saveBytes + SlotStart(slot);
        const unsigned char* back = state->backupBytes + SlotStart(slot);
        if (memcmp(now, back, kSlotSize) == 0) continue;
        int i = question->count++;
        QuestInfoFromImage(now, &question->now[i]);
        QuestInfoFromImage(back, &question->back[i]);
        // number and rawName are what the slot gets from the backup; the replaced pair is what it
        // holds now.
        QuestChange change = {slot, question->back[i].number, question->back[i].rawName, question->now[i].number,
                              question->now[i].rawName};
        question->changes[i] = change;
    }
}

static std::string DisplayOf(int32_t number, const char* rawName)
{
    if (number == 0) return kQuestEmptyName;
    // The converted name is a heap buffer to be freed here; NULL shows as an empty name.
    char* display = QuestNameToDisplay(rawName);
    std::string text = display ? display : "";
    free(display);
    return text;
}

static int AskRestore(const QuestUi* ui, const RestoreState* state)
{
    RestoreQuestion question;
    FindChanges(state, &question);
    std::string text;
    for (int i = 0; i < question.count; i++) {
        const QuestChange& change = question.changes[i];
        std::string now = DisplayOf(change.replacedNumber, change.replacedName);
        std::string back = DisplayOf(change.number, change.rawName);
        char line[kQuestionTextSize];
        snprintf(line, sizeof line, kQuestionRestoreLineFormat, change.slot, (int)change.replacedNumber, now.c_str(),
                 (int)change.number, back.c_str());
        text += line;
    }
    // ReadPair refuses equal files, so these do differ, but only in bytes outside the slots.
    if (question.count == 0) text += kQuestionRestoreNoSlot;
    text += kQuestionRestoreClose;
    // The first changed slot stands for the question, with the full list beside it; without one,
    // slot and number are 0 and the name is empty.
    QuestionSubject subject = {kQuestionRestore,
                               question.count ? question.changes[0].slot : 0,
                               question.count ? question.changes[0].number : 0,
                               question.count ? question.changes[0].rawName : "",
                               question.changes,
                               question.count};
    return ui->askYesNo(ui, text.c_str(), kCaptionRestore, &subject);
}

static void ReportRestoreFailure(const QuestUi* ui, const RestoreState* state)
{
    char reason[kErrorReasonSize];
    snprintf(reason, sizeof reason, "%s", state->reason);
    // A reason in words wins over a system error. The saved code is made the last error again
    // because calls since the failure, such as the unlock, may have changed it.
    if (!reason[0] && state->systemError) {
        kPlatformWriteCalls.setLastError(state->systemError);
        DescribeFileFailure(state->concerned, reason, sizeof reason);
    }
    const char* caption =
        state->code == kErrorSaveChanged || state->code == kErrorRestoreNothing ? kCaptionError : kCaptionFileOpenError;
    ErrorDetail detail = {state->concerned, reason, 0, state->leftChanged};
    ReportErrorWithDetail(ui, state->code, state->sentence, caption, &detail);
}

// One phase under the save file's lock; a lock that another program holds throughout the wait refuses it.
static int LockedPhase(const char* savePath, RestoreState* state, SaveLock* lock)
{
    int busy = 0;
    // Keeps an older error from explaining this refusal; with a code of 0, ReportRestoreFailure
    // leaves the reason empty.
    ClearSystemError();
    if (LockSaveFile(savePath, lock, &busy)) return 1;
    if (busy)
        return Stop(state, kErrorRestoreSave, kSentenceRestoreFailed, savePath,
                    "another program is writing the save file");
    return StopWithError(&kPlatformWriteCalls, state, kErrorRestoreSave, kSentenceRestoreFailed, savePath);
}

// backupPath needs kStagedPathSize bytes and is filled only when the result is 1: after a swap, or
// after completing an interrupted one, where *finished is 1 too. When the user says no the result
// is 0 and no error is reported.
int RestoreSave(QuestUi* ui, const char* savePath, char* backupPath, int* finished)
{
    RestoreState* state = (RestoreState*)calloc(1, sizeof(RestoreState));
    *finished = 0;
    if (!state) return 0;
    SaveLock lock;
    int ready = LockedPhase(savePath, state, &lock);
    if (ready) {
        ready = ReadForRestoreWith(&kPlatformWriteCalls, savePath, state);
        UnlockSaveFile(&lock);
    }
    int done = 0;
    // ready is 0 in this case as well, so finished has to be tested first.
    if (state->finished) {
        done = *finished = 1;
    } else if (ready) {
        if (!AskRestore(ui, state)) {
            FreeRestoreState(state);
            free(state);
            return 0;
        }
        done = LockedPhase(savePath, state, &lock);
        if (done) {
            done = SwapWithBackupWith(&kPlatformWriteCalls, state);
            UnlockSaveFile(&lock);
        }
    }
    if (done) snprintf(backupPath, kStagedPathSize, "%s", state->backup);
    // Comes before the state is freed, since concerned may point into it.
    if (!done) ReportRestoreFailure(ui, state);
    FreeRestoreState(state);
    free(state);
    return done;
}
