// The write of one or more slots that import, clear and add share. Every file is written whole beside its name and
// put in its place in one step, so a failure or a crash leaves it old or new, never half written; only the
// in-place write of a folder that takes no new file can fail part way, and its box then says so.
#include "ops/slot_write.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "ops/save_failure.h"
#include "ops/save_versions.h"
#include "platform/file_read.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "text_builder.h"
#include "write/save_leftovers.h"
#include "write/save_lock.h"
#include "write/staged_steps.h"
#include "write/staged_write.h"

static const char kReasonSaveChanged[] = "the save file has changed since it was read";
static const char kReasonSaveResized[] = "no longer 462,848 bytes: the save file has changed since it was read";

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

// Writes the slots' bytes into the save file itself, opened for update, and closes it; flushed to the disk before
// it counts as done. Gives 1 when every byte reached the disk; 0 with *error set, and *partly 1 when some of them
// may have gone in.
static int WriteInPlace(const StagedWriteCalls* c, const char* savePath, uint64_t offset, const void* data,
                        size_t size, int* partly, int* error)
{
    *partly = 0;
    FileHandle file;
    FileFacts facts;
    if (!OpenRegularFile(c, savePath, kOpenToUpdate, &file, &facts, error)) return 0;
    size_t written = 0;
    int done = c->writeAt(file, offset, data, size, &written, error) && c->flush(file, error);
    *partly = written > 0 && !done;
    int closeError = 0;
    if (!c->close(file, &closeError) && done) {
        done = 0;
        *partly = 1;
        *error = closeError;
    }
    return done;
}

static void NoteLeftChanged(char* out, size_t size, const FileWriteError* error);

// Where the backup of a write to savePath went: beside the file that a link names, by the staged write's own rule.
static void BackupPathOf(const StagedWriteCalls* c, const char* savePath, char* out, size_t size)
{
    char target[kStagedPathSize], backup[kStagedPathSize];
    int error = 0;
    if (!StagedTarget(c, savePath, target) || !StagedBackupName(c, target, backup, &error)) backup[0] = '\0';
    snprintf(out, size, "%s", backup);
}

// Puts the slots' bytes into the locked save file. The save file as it is now is read whole and checked against
// what the user was shown, then replaced in one step by the image with the slots' new bytes, the former file kept
// as the backup when asked (its path in notes); only where its folder takes no new file are the slots written in
// place (noted in notes), as one write from the first slot's start to the last one's end. Gives 1 when written; 0
// with failure noted.
static int WriteLockedSlots(const QuestUi* ui, const SlotTable* table, const SlotWrite* write, SaveBackup backup,
                            SaveFailure* failure, WriteNotes* notes)
{
    const StagedWriteCalls* c = FileCallsOf(ui);
    const char* savePath = table->savePath;
    unsigned char* image = (unsigned char*)malloc(kSaveFileSize + 1);
    if (!image)
        return NoteFailure(failure, write->code, kSentenceSaveCannotOpen, kCaptionFileOpenError, "out of memory");
    // A save file that cannot be opened for update is refused, though a rename could still replace it. One byte
    // more than a save file holds is read, to see that it has not grown.
    FileRead read;
    int readDone = ReadRegularFile(c, savePath, kOpenToUpdate, 0, image, kSaveFileSize + 1, &read);
    if (!readDone || read.got != (size_t)kSaveFileSize) {
        free(image);
        // A read that went well found a file of another size: the reason says so, as nothing else would.
        if (readDone)
            return NoteFailure(failure, write->code, kSentenceSaveCannotOpen, kCaptionFileOpenError,
                               kReasonSaveResized);
        if (!read.error)
            return NoteFailure(failure, write->code, kSentenceSaveCannotOpen, kCaptionFileOpenError,
                               DescribeFileKind(read.open.kind));
        return NoteSaveFailure(failure, write->code, savePath, read.error);
    }
    if (!SlotsAreAsShown(image, table, write)) {
        free(image);
        return NoteFailure(failure, kErrorSaveChanged, kSentenceSaveChanged, kCaptionError, kReasonSaveChanged);
    }
    // The slots that change places are copied out first: each is read before any is written.
    unsigned char* moved = NULL;
    if (write->sources) {
        moved = (unsigned char*)malloc((size_t)write->count * kSlotSize);
        if (!moved) {
            free(image);
            return NoteFailure(failure, write->code, kSentenceSaveCannotOpen, kCaptionFileOpenError, "out of memory");
        }
        for (int i = 0; i < write->count; i++)
            memcpy(moved + (size_t)i * kSlotSize, image + SlotStart(write->sources[i]), kSlotSize);
    }
    int changes = 0;
    for (int i = 0; i < write->count; i++) {
        const unsigned char* data = moved ? moved + (size_t)i * kSlotSize : write->data[i];
        changes |= memcmp(image + SlotStart(write->slots[i]), data, write->size) != 0;
    }
    // The save as it is goes into its history first; a version that cannot be kept is said, and the write goes on.
    if (changes && !KeepVersionBeforeWrite(ui, savePath, image, kSaveFileSize, &notes->versionError))
        notes->versionNotKept = 1;
    for (int i = 0; i < write->count; i++) {
        const unsigned char* data = moved ? moved + (size_t)i * kSlotSize : write->data[i];
        memcpy(image + SlotStart(write->slots[i]), data, write->size);
    }
    free(moved);
    FileWriteError error = {0, 0};
    FileWriteLeft left;
    error.left = &left;
    int done = ReplaceFileWholeWith(c, savePath, image, kSaveFileSize, backup == kKeepSaveBackup, &error);
    if (done) {
        free(image);
        notes->ownerNotKept = error.ownerNotKept;
        // A save that already held these bytes is left as it was, and so is its backup.
        if (backup == kKeepSaveBackup && changes)
            BackupPathOf(c, savePath, notes->backupPath, sizeof notes->backupPath);
        return 1;
    }
    if (!error.folderRefused) {
        free(image);
        NoteSaveFailure(failure, write->code, savePath, error.systemError);
        NoteLeftChanged(failure->leftChanged, sizeof failure->leftChanged, &error);
        return 0;
    }

    // No new file can be made beside the save file: only the slots' own bytes are written, into the file itself.
    notes->writtenInPlace = 1;
    long start = SlotStart(write->slots[0]);
    size_t span = (size_t)(SlotStart(write->slots[write->count - 1]) - start) + write->size;
    int partly = 0, code = 0;
    done = WriteInPlace(c, savePath, (uint64_t)start, image + start, span, &partly, &code);
    free(image);
    if (done) return 1;
    NoteSaveFailure(failure, write->code, savePath, code);
    failure->slotPartlyWritten = partly;
    return 0;
}

// What a failed write says of a file it could not put back: which is new, and where its former content is.
static void NoteLeftChanged(char* out, size_t size, const FileWriteError* error)
{
    TextBuilder text;
    StartText(&text, out, size);
    const FileWriteLeft* left = error->left;
    if (!left || !left->newFile[0]) return;
    AppendText(&text, left->newFile);
    if (left->formerKeptAs[0]) {
        AppendText(&text, " holds new content; its former content is kept as ");
        AppendText(&text, left->formerKeptAs);
    } else {
        AppendText(&text, " is new");
    }
}

// A write goes on only once what an interrupted one left is done with (core/ops/save_restore.h).
static int FinishFirst(const StagedWriteCalls* c, const char* savePath, uint32_t code, SaveFailure* failure)
{
    int finished = 0, error = 0;
    if (FinishInterruptedWrites(c, savePath, &finished, &error)) return 1;
    return NoteSaveFailure(failure, code, savePath, error);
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
        done = FinishFirst(FileCallsOf(ui), table->savePath, write->code, &failure) &&
               WriteLockedSlots(ui, table, write, backup, &failure, &notes);
        UnlockSaveFile(&lock);
    }
    if (!done) {
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }
    if ((notes.writtenInPlace || notes.ownerNotKept || notes.backupPath[0] || notes.versionNotKept) && ui->noteWrite)
        ui->noteWrite(ui, &notes);
    return 1;
}
