// Export, import and clear of one slot. Every step that touches a file is checked: an operation that shows an
// error box has written nothing, and one that gives 1 has written every byte. Every file is written whole beside
// its name and put in its place in one step, so a failure or a crash leaves it old or new, never half written;
// only the in-place write of a folder that takes no new file can fail part way, and its box then says so. One
// writer at a time: the save file's lock is held around each read and write of it, never while a box is shown.
#include "quest_transfer.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "platform/file_access.h"
#include "platform/stream_flush.h"
#include "platform/system_error.h"
#include "quest_file.h"
#include "quest_name.h"
#include "quest_ui.h"
#include "save_lock.h"
#include "save_leftovers.h"
#include "slot_table.h"
#include "slot_write.h"
#include "staged_steps.h"
#include "staged_write.h"

static const char kQuestFilter[] = "クエストデータ(*.que)\0*.que\0";
static const char kQuestExtension[] = "que";
static const char kExportTitle[] = "名前を付けて保存";
static const char kImportTitle[] = "クエストデータを開く";
static const char kReasonSaveFileItself[] = "the save file itself";
static const char kReasonSaveBusy[] = "another program is writing the save file";
static const char kReasonSaveChanged[] = "the save file has changed since it was read";
static const char kReasonSaveResized[] = "no longer 462,848 bytes: the save file has changed since it was read";

enum { kClearedBytes = kSlotSize - 1 };  // the slot's last byte keeps its value

// Reads size bytes at offset and closes the stream; gives 1 only when all of them arrived.
static int ReadAndClose(FILE* stream, long offset, void* data, size_t size)
{
    int done = fseek(stream, offset, SEEK_SET) == 0 && fread(data, 1, size, stream) == size;
    fclose(stream);
    return done;
}

// A failure met while the save file is locked, reported only once the lock is let go: no box ever waits while
// another writer does.
struct SaveFailure {
    uint32_t code;
    const char* sentence;
    const char* caption;
    char reason[kErrorReasonSize];
    int slotPartlyWritten;
    char leftChanged[3 * kStagedPathSize]; // which file is new and where its former content is kept, or ""
};

static int NoteFailure(SaveFailure* failure, uint32_t code, const char* sentence, const char* caption,
                       const char* reason)
{
    failure->code = code;
    failure->sentence = sentence;
    failure->caption = caption;
    snprintf(failure->reason, sizeof failure->reason, "%s", reason);
    return 0;
}

// The save file's own failure, with the reason that the last file operation on it failed. Call it right after.
static int NoteSaveFailure(SaveFailure* failure, uint32_t code, const char* savePath)
{
    char reason[kErrorReasonSize];
    DescribeFileFailure(savePath, reason, sizeof reason);
    return NoteFailure(failure, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, reason);
}

static void ReportSaveFailure(const QuestUi* ui, const char* savePath, const SaveFailure* failure)
{
    ErrorDetail detail = {savePath, failure->reason, failure->slotPartlyWritten, 0, 0, failure->leftChanged};
    ReportErrorWithDetail(ui, failure->code, failure->sentence, failure->caption, &detail);
}

// Takes the save file's lock for the operation whose code is given, or notes why it cannot be taken.
static int LockForOperation(const char* savePath, uint32_t code, SaveLock* lock, SaveFailure* failure)
{
    int busy = 0;
    ClearSystemError();
    if (LockSaveFile(savePath, lock, &busy)) return 1;
    if (busy) return NoteFailure(failure, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, kReasonSaveBusy);
    char reason[kErrorReasonSize];
    DescribeLockFailure(savePath, reason, sizeof reason);
    return NoteFailure(failure, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, reason);
}

static int32_t NumberInImage(const unsigned char* image, int slot)
{
    return DecodeQuestNumber(image + SlotStart(slot) + kQuestNumberOffset);
}

// Gives 1 when the save file's image still holds in every slot written the number and name that the table shows
// and, for an import or an add, no other slot holds a number being written: the question was asked about this
// save file as it is.
static int SlotsAreAsShown(const unsigned char* image, const SlotTable* table, const SlotWrite* write)
{
    for (int i = 0; i < write->count; i++) {
        int slot = write->slots[i];
        const QuestSlot* row = &table->slots[slot - 1];
        if (NumberInImage(image, slot) != row->number) return 0;
        if (memcmp(image + SlotStart(slot) + kQuestNameOffset, row->rawName, kQuestNameSize) != 0) return 0;
    }
    if (!write->numbers) return 1;
    for (int other = 1; other <= kSlotCount; other++) {
        int written = 0;
        for (int i = 0; i < write->count; i++) written |= write->slots[i] == other;
        if (written) continue;
        for (int i = 0; i < write->count; i++)
            if (NumberInImage(image, other) == write->numbers[i]) return 0;
    }
    return 1;
}

// Writes the slot's bytes into the open save file itself and closes it. Unbuffered, so that a failed write tells
// whether any byte went in; flushed to the disk before it counts as done. Gives 1 when every byte reached the
// disk; 0 with *partly 1 when some of them may have gone in.
static int WriteInPlace(FILE* stream, long offset, const void* data, size_t size, int* partly)
{
    *partly = 0;
    int done = setvbuf(stream, NULL, _IONBF, 0) == 0 && fseek(stream, offset, SEEK_SET) == 0;
    if (done) {
        size_t written = fwrite(data, 1, size, stream);
        done = written == size && FlushStreamToDisk(stream);
        *partly = written > 0 && !done;
    }
    int code = errno;
    if (fclose(stream) != 0 && done) {
        done = 0;
        *partly = 1;
    } else {
        errno = code;
    }
    return done;
}

static void NoteLeftChanged(char* out, size_t size, const FileWriteError* error);

// Where the backup of a write to savePath went: beside the file that a link names, by the staged write's own rule.
static void BackupPathOf(const char* savePath, char* out, size_t size)
{
    char target[kStagedPathSize], backup[kStagedPathSize];
    if (!StagedTarget(&kPlatformWriteCalls, savePath, target) ||
        !StagedBackupName(&kPlatformWriteCalls, target, backup))
        backup[0] = '\0';
    snprintf(out, size, "%s", backup);
}

// Puts the slots' bytes into the locked save file. The save file as it is now is read whole and checked against
// what the user was shown, then replaced in one step by the image with the slots' new bytes, the former file kept
// as the backup when asked (its path in notes); only where its folder takes no new file are the slots written in
// place (noted in notes), as one write from the first slot's start to the last one's end. Gives 1 when written; 0
// with failure noted.
static int WriteLockedSlots(const SlotTable* table, const SlotWrite* write, SaveBackup backup, SaveFailure* failure,
                            WriteNotes* notes)
{
    const char* savePath = table->savePath;
    // A save file that cannot be opened for update is refused, though a rename could still replace it.
    ClearSystemError();
    FILE* save = OpenStream(savePath, "r+b");
    if (!save) return NoteSaveFailure(failure, write->code, savePath);
    unsigned char* image = (unsigned char*)malloc(kSaveFileSize + 1);
    // One byte more than a save file holds, to see that it has not grown.
    size_t got = image ? fread(image, 1, kSaveFileSize + 1, save) : 0;
    int readFailed = !image || ferror(save);
    fclose(save);
    if (readFailed || got != (size_t)kSaveFileSize) {
        free(image);
        // A read that went well found a file of another size: the reason says so, as nothing else would.
        if (!readFailed)
            return NoteFailure(failure, write->code, kSentenceSaveCannotOpen, kCaptionFileOpenError,
                               kReasonSaveResized);
        return NoteSaveFailure(failure, write->code, savePath);
    }
    if (!SlotsAreAsShown(image, table, write)) {
        free(image);
        return NoteFailure(failure, kErrorSaveChanged, kSentenceSaveChanged, kCaptionError, kReasonSaveChanged);
    }
    int changes = 0;
    for (int i = 0; i < write->count; i++) {
        unsigned char* slot = image + SlotStart(write->slots[i]);
        changes |= memcmp(slot, write->data[i], write->size) != 0;
        memcpy(slot, write->data[i], write->size);
    }
    FileWriteError error = {0, 0};
    FileWriteLeft left;
    error.left = &left;
    int done = ReplaceFileWhole(savePath, image, kSaveFileSize, backup == kKeepSaveBackup, &error);
    if (done) {
        free(image);
        notes->ownerNotKept = error.ownerNotKept;
        // A save that already held these bytes is left as it was, and so is its backup.
        if (backup == kKeepSaveBackup && changes) BackupPathOf(savePath, notes->backupPath, sizeof notes->backupPath);
        return 1;
    }
    if (!error.folderRefused) {
        free(image);
        NoteSaveFailure(failure, write->code, savePath);
        NoteLeftChanged(failure->leftChanged, sizeof failure->leftChanged, &error);
        return 0;
    }

    // No new file can be made beside the save file: only the slots' own bytes are written, into the file itself.
    notes->writtenInPlace = 1;
    long start = SlotStart(write->slots[0]);
    size_t span = (size_t)(SlotStart(write->slots[write->count - 1]) - start) + write->size;
    ClearSystemError();
    save = OpenStream(savePath, "r+b");
    int partly = 0;
    done = save && WriteInPlace(save, start, image + start, span, &partly);
    free(image);
    if (done) return 1;
    NoteSaveFailure(failure, write->code, savePath);
    failure->slotPartlyWritten = partly;
    return 0;
}

// What a failed write says of a file it could not put back: which is new, and where its former content is.
static void NoteLeftChanged(char* out, size_t size, const FileWriteError* error)
{
    out[0] = '\0';
    const FileWriteLeft* left = error->left;
    if (!left || !left->newFile[0]) return;
    if (left->formerKeptAs[0])
        snprintf(out, size, "%.1000s holds new content; its former content is kept as %.1000s", left->newFile,
                 left->formerKeptAs);
    else
        snprintf(out, size, "%.1000s is new", left->newFile);
}

// A write goes on only once what an interrupted one left is done with (core/save_restore.h).
static int FinishFirst(const char* savePath, uint32_t code, SaveFailure* failure)
{
    int finished = 0;
    ClearSystemError();
    if (FinishInterruptedWrites(savePath, &finished)) return 1;
    return NoteSaveFailure(failure, code, savePath);
}

int WriteSaveSlots(const QuestUi* ui, const SlotTable* table, const SlotWrite* write, SaveBackup backup)
{
    SaveFailure failure;
    memset(&failure, 0, sizeof failure);
    SaveLock lock;
    WriteNotes notes;
    memset(&notes, 0, sizeof notes);
    int done = LockForOperation(table->savePath, write->code, &lock, &failure);
    if (done) {
        done = FinishFirst(table->savePath, write->code, &failure) &&
               WriteLockedSlots(table, write, backup, &failure, &notes);
        UnlockSaveFile(&lock);
    }
    if (!done) {
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }
    if ((notes.writtenInPlace || notes.ownerNotKept || notes.backupPath[0]) && ui->noteWrite) ui->noteWrite(ui, &notes);
    return 1;
}

static int ChooseQuestFile(QuestUi* ui, FileDialogKind kind, const char* title, uint32_t flags, char* path,
                           char* fileTitle)
{
    FileDialogRequest request;
    memset(&request, 0, sizeof request);
    request.kind = kind;
    request.title = title;
    request.filter = kQuestFilter;
    request.defaultExtension = kQuestExtension;
    request.flags = flags;
    request.path = path;
    request.fileTitle = fileTitle;
    return ui->chooseFile(ui, &request);
}

int ReadSlotImage(QuestUi* ui, const SlotTable* table, int slot, unsigned char image[kSlotSize])
{
    if (!IsSlotNumber(slot)) return 0;
    memset(image, 0, kSlotSize);

    // A save file that shrank since it was opened would give zeros passed off as quest data. No writer changes it
    // while it is read.
    SaveFailure failure;
    memset(&failure, 0, sizeof failure);
    SaveLock lock;
    if (!LockForOperation(table->savePath, kErrorExportSave, &lock, &failure)) {
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }
    ClearSystemError();
    FILE* save = OpenStream(table->savePath, "rb");
    int read = save && ReadAndClose(save, SlotStart(slot), image, kSlotSize);
    if (!read) NoteSaveFailure(&failure, kErrorExportSave, table->savePath);
    UnlockSaveFile(&lock);
    if (!read) ReportSaveFailure(ui, table->savePath, &failure);
    return read;
}

int ExportQuest(QuestUi* ui, const SlotTable* table, int slot)
{
    if (!IsSlotNumber(slot)) return 0;
    if (!ChooseQuestFile(ui, kSaveFileDialog, kExportTitle, kDialogOverwritePrompt | kDialogHideReadOnly,
                         ui->exportPath, ui->exportTitle))
        return 0;
    unsigned char image[kSlotSize];
    if (!ReadSlotImage(ui, table, slot, image)) return 0;

    // The quest file replaces whatever the chosen name holds: were it the save file itself, the save would be lost.
    if (IsSameFile(ui->exportPath, table->savePath)) {
        ReportErrorAbout(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->exportPath,
                         kReasonSaveFileItself);
        return 0;
    }
    ClearSystemError();
    if (!ReplaceFileWhole(ui->exportPath, image, sizeof image, 0, NULL)) {
        ReportFileError(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->exportPath);
        return 0;
    }
    return 1;
}

int ExportQuests(QuestUi* ui, const SlotTable* table, const char* const paths[kSlotCount], int* failedSlot)
{
    *failedSlot = 0;
    typedef unsigned char QuestImage[kSlotSize];
    QuestImage* images = (QuestImage*)calloc(kSlotCount, sizeof(QuestImage));
    SaveFailure failure;
    memset(&failure, 0, sizeof failure);
    SaveLock lock;
    if (!images || !LockForOperation(table->savePath, kErrorExportSave, &lock, &failure)) {
        if (!images) NoteSaveFailure(&failure, kErrorExportSave, table->savePath);
        free(images);
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }
    ClearSystemError();
    FILE* save = OpenStream(table->savePath, "rb");
    int whole = save != NULL;
    for (int slot = 1; whole && slot <= kSlotCount; slot++)
        if (paths[slot - 1])
            whole = fseek(save, SlotStart(slot), SEEK_SET) == 0 &&
                    fread(images[slot - 1], 1, kSlotSize, save) == (size_t)kSlotSize;
    if (save) fclose(save);
    if (!whole) NoteSaveFailure(&failure, kErrorExportSave, table->savePath);
    UnlockSaveFile(&lock);
    if (!whole) {
        free(images);
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }

    // Every quest file is written whole beside its name before the first is put in place.
    StagedFile staged[kSlotCount];
    int slots[kSlotCount];
    int count = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (!paths[slot - 1]) continue;
        int itself = IsSameFile(paths[slot - 1], table->savePath);
        ClearSystemError();
        if (itself || !StageFile(paths[slot - 1], images[slot - 1], kSlotSize, &staged[count], NULL)) {
            char reason[kErrorReasonSize];
            if (itself)
                snprintf(reason, sizeof reason, "%s", kReasonSaveFileItself);
            else
                DescribeFileFailure(paths[slot - 1], reason, sizeof reason);
            for (int i = 0; i < count; i++) DiscardStagedFile(&staged[i]);
            free(images);
            *failedSlot = slot;
            ReportErrorAbout(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, paths[slot - 1],
                             reason);
            return 0;
        }
        slots[count++] = slot;
    }
    free(images);
    int failed = 0;
    ClearSystemError();
    FileWriteError error;
    if (!ReplaceWithStagedFiles(staged, count, &failed, &error)) {
        *failedSlot = slots[failed];
        const char* path = paths[slots[failed] - 1];
        char reason[kErrorReasonSize];
        DescribeFileFailure(path, reason, sizeof reason);
        // Every quest file that could not be put back is named, with where its former content is.
        static char left[kSlotCount * 2 * kStagedPathSize];
        left[0] = '\0';
        for (int i = 0; i < count; i++) {
            if (!staged[i].notPutBack) continue;
            size_t at = strlen(left);
            snprintf(left + at, sizeof left - at, "%s%.1000s holds new content%s%.1000s", at ? "; " : "",
                     paths[slots[i] - 1], staged[i].previous[0] ? "; its former content is kept as " : "",
                     staged[i].previous);
        }
        ErrorDetail detail = {path, reason, 0, 0, 0, left};
        ReportErrorWithDetail(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, &detail);
        return 0;
    }
    return 1;
}

// Only the first other slot that holds the number is named; the target slot may hold it, so a quest can replace
// itself. The numbers are those of the last load or re-read, the 0 of empty slots included.
static int FindDuplicateSlot(const SlotTable* table, int slot, int32_t number)
{
    for (int other = 1; other <= kSlotCount; other++)
        if (other != slot && table->slots[other - 1].number == number) return other;
    return 0;
}

static int ConfirmWrite(const QuestUi* ui, int slot, int32_t number, const char* name)
{
    char* display = QuestNameToDisplay(name);
    char question[kQuestionTextSize];
    snprintf(question, sizeof question, kQuestionWriteFormat, (int)number, display ? display : "");
    free(display);
    QuestionSubject subject = {kQuestionWrite, slot, number, name, NULL, 0};
    return ui->askYesNo(ui, question, kCaptionConfirm, &subject);
}

int ImportQuest(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup)
{
    if (!IsSlotNumber(slot)) return 0;
    if (!ChooseQuestFile(ui, kOpenFileDialog, kImportTitle, kDialogFileMustExist | kDialogHideReadOnly,
                         ui->importPath, ui->importTitle))
        return 0;
    // Its number and name are those of the image read whole.
    unsigned char image[kSlotSize];
    if (!ReadQuestFile(ui, ui->importPath, image)) return 0;
    return ImportQuestImage(ui, table, slot, image, backup);
}

int ImportQuestImage(QuestUi* ui, const SlotTable* table, int slot, const unsigned char image[kSlotSize],
                     SaveBackup backup)
{
    if (!IsSlotNumber(slot)) return 0;
    QuestFileInfo info;
    QuestInfoFromImage(image, &info);
    int32_t number = info.number;

    int other = FindDuplicateSlot(table, slot, number);
    if (other) {
        char sentence[kErrorTextSize];
        snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, other);
        char reason[kErrorReasonSize];
        snprintf(reason, sizeof reason, "slot %d already holds quest %d", other, (int)number);
        ErrorDetail detail = {table->savePath, reason, 0, 0, other};
        ReportErrorWithDetail(ui, kErrorDuplicateNumber, sentence, kCaptionError, &detail);
        return 0;
    }

    if (!ConfirmWrite(ui, slot, number, info.rawName)) return 0;

    const unsigned char* data[1] = {image};
    SlotWrite write = {1, &slot, data, kSlotSize, &number, kErrorImportSave};
    return WriteSaveSlots(ui, table, &write, backup);
}

int ClearQuestSlot(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup)
{
    if (!IsSlotNumber(slot)) return 0;

    char question[kQuestionTextSize];
    snprintf(question, sizeof question, kQuestionDeleteFormat, table->slots[slot - 1].displayName);
    const QuestSlot* row = &table->slots[slot - 1];
    QuestionSubject subject = {kQuestionDelete, slot, row->number, row->rawName, NULL, 0};
    if (!ui->askYesNo(ui, question, kCaptionDelete, &subject)) return 0;

    // Zero-filled memory at start, never written: not 26 KB of zeros carried in the program file.
    static unsigned char zeros[kClearedBytes];
    const unsigned char* data[1] = {zeros};
    SlotWrite write = {1, &slot, data, sizeof zeros, NULL, ClearSlotErrorCode(slot)};
    return WriteSaveSlots(ui, table, &write, backup);
}
