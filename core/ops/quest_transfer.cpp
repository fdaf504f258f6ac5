// Export, import and clear of one slot. Every step that touches a file is checked: an operation that shows an
// error box has written nothing, and one that gives 1 has written every byte. Every file is written whole beside
// its name and put in its place in one step, so a failure or a crash leaves it old or new, never half written;
// only the in-place write of a folder that takes no new file can fail part way, and its box then says so. One
// writer at a time: the save file's lock is held around each read and write of it, never while a box is shown.
#include "ops/quest_transfer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "ops/save_failure.h"
#include "ops/slot_write.h"
#include "ops/write_question.h"
#include "platform/file_read.h"
#include "platform/system_error.h"
#include "quest_ui.h"
#include "save/quest_file.h"
#include "save/quest_name.h"
#include "save/slot_table.h"
#include "text_builder.h"
#include "write/save_leftovers.h"
#include "write/save_lock.h"
#include "write/staged_write.h"

static const char kQuestFilter[] = "クエストデータ(*.que)\0*.que\0";
static const char kQuestExtension[] = "que";
static const char kExportTitle[] = "名前を付けて保存";
static const char kImportTitle[] = "クエストデータを開く";
static const char kReasonSaveFileItself[] = "the save file itself";

enum { kClearedBytes = kSlotSize - 1 };  // the slot's last byte keeps its value

// Reads the slot's bytes of the save file; gives 1 only when all of them arrived, else 0 with failure noted.
static int ReadSaveSlot(const QuestUi* ui, const char* savePath, int slot, unsigned char* image, SaveFailure* failure)
{
    FileRead read;
    if (ReadRegularFile(FileCallsOf(ui), savePath, kOpenToRead, SlotStart(slot), image, kSlotSize, &read) &&
        read.got == (size_t)kSlotSize)
        return 1;
    if (!read.error && read.open.kind != kKindRegular)
        return NoteFailure(failure, kErrorExportSave, kSentenceSaveCannotOpen, kCaptionFileOpenError,
                           DescribeFileKind(read.open.kind));
    return NoteSaveFailure(failure, kErrorExportSave, savePath, read.error);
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

int SlotHoldsQuest(const SlotTable* table, int slot)
{
    return IsSlotNumber(slot) && table->slots[slot - 1].number != 0;
}

int ReadSlotImage(QuestUi* ui, const SlotTable* table, int slot, unsigned char image[kSlotSize])
{
    if (!SlotHoldsQuest(table, slot)) return 0;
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
    int read = ReadSaveSlot(ui, table->savePath, slot, image, &failure);
    UnlockSaveFile(&lock);
    if (!read) ReportSaveFailure(ui, table->savePath, &failure);
    return read;
}

int ExportQuest(QuestUi* ui, const SlotTable* table, int slot)
{
    if (!SlotHoldsQuest(table, slot)) return 0;
    if (!ChooseQuestFile(ui, kSaveFileDialog, kExportTitle, kDialogOverwritePrompt | kDialogHideReadOnly,
                         ui->exportPath, ui->exportTitle))
        return 0;
    unsigned char image[kSlotSize];
    if (!ReadSlotImage(ui, table, slot, image)) return 0;

    // The quest file replaces whatever the chosen name holds: were it the save file itself, the save would be lost.
    const StagedWriteCalls* c = FileCallsOf(ui);
    int itself = 0;
    FileWriteError error = {0, 0};
    if (!LookSameFile(c, ui->exportPath, table->savePath, &itself, &error.systemError)) {
        ReportFileErrorCode(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->exportPath,
                            error.systemError);
        return 0;
    }
    if (itself) {
        ReportErrorAbout(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->exportPath,
                         kReasonSaveFileItself);
        return 0;
    }
    if (!ReplaceFileWholeWith(c, ui->exportPath, image, sizeof image, 0, &error)) {
        ReportFileErrorCode(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->exportPath,
                            error.systemError);
        return 0;
    }
    RemoveFreshLeftovers(c, ui->exportPath);
    return 1;
}

int ExportQuests(QuestUi* ui, const SlotTable* table, const char* const paths[kSlotCount], int* failedSlot)
{
    *failedSlot = 0;
    for (int slot = 1; slot <= kSlotCount; slot++)
        if (paths[slot - 1] && !SlotHoldsQuest(table, slot)) {
            *failedSlot = slot;
            return 0;
        }
    typedef unsigned char QuestImage[kSlotSize];
    QuestImage* images = (QuestImage*)calloc(kSlotCount, sizeof(QuestImage));
    SaveFailure failure;
    memset(&failure, 0, sizeof failure);
    SaveLock lock;
    if (!images || !LockForOperation(table->savePath, kErrorExportSave, &lock, &failure)) {
        if (!images)
            NoteFailure(&failure, kErrorExportSave, kSentenceSaveCannotOpen, kCaptionFileOpenError, "out of memory");
        free(images);
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }
    int whole = 1;
    for (int slot = 1; whole && slot <= kSlotCount; slot++)
        if (paths[slot - 1]) whole = ReadSaveSlot(ui, table->savePath, slot, images[slot - 1], &failure);
    UnlockSaveFile(&lock);
    if (!whole) {
        free(images);
        ReportSaveFailure(ui, table->savePath, &failure);
        return 0;
    }

    // Every quest file is written whole beside its name before the first is put in place.
    const StagedWriteCalls* c = FileCallsOf(ui);
    StagedFile staged[kSlotCount];
    int slots[kSlotCount];
    int count = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (!paths[slot - 1]) continue;
        int itself = 0;
        FileWriteError error = {0, 0};
        if (!LookSameFile(c, paths[slot - 1], table->savePath, &itself, &error.systemError) || itself ||
            !StageFileWith(c, paths[slot - 1], images[slot - 1], kSlotSize, &staged[count], &error)) {
            char reason[kErrorReasonSize];
            if (itself)
                snprintf(reason, sizeof reason, "%s", kReasonSaveFileItself);
            else
                DescribeFileError(error.systemError, paths[slot - 1], reason, sizeof reason);
            for (int i = 0; i < count; i++) DiscardStagedFileWith(c, &staged[i]);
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
    FileWriteError error;
    if (!ReplaceWithStagedFilesWith(c, staged, count, &failed, &error)) {
        *failedSlot = slots[failed];
        const char* path = paths[slots[failed] - 1];
        char reason[kErrorReasonSize];
        DescribeFileError(error.systemError, path, reason, sizeof reason);
        // Every quest file that could not be put back is named, with where its former content is.
        static char left[kSlotCount * 2 * kStagedPathSize];
        TextBuilder text;
        StartText(&text, left, sizeof left);
        for (int i = 0; i < count; i++) {
            if (!staged[i].notPutBack) continue;
            if (text.length) AppendText(&text, "; ");
            AppendText(&text, paths[slots[i] - 1]);
            AppendText(&text, " holds new content");
            if (staged[i].previous[0]) AppendText(&text, "; its former content is kept as ");
            AppendText(&text, staged[i].previous);
        }
        ErrorDetail detail = {path, reason, 0, 0, 0, left};
        ReportErrorWithDetail(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, &detail);
        return 0;
    }
    // What a killed or failed export into these names left beside them goes now that each is written.
    for (int i = 0; i < count; i++) RemoveFreshLeftovers(c, paths[slots[i] - 1]);
    return 1;
}

static int ConfirmWrite(const QuestUi* ui, const SlotTable* table, int slot, int32_t number, const char* name,
                        SaveBackup backup)
{
    char* display = QuestNameToDisplay(name);
    char question[kQuestionTextSize];
    snprintf(question, sizeof question, kQuestionWriteFormat, (int)number, display ? display : "");
    free(display);
    QuestionSubject subject = {kQuestionWrite, slot, number, name, NULL, 0};
    return AskBeforeSlotWrite(ui, table, question, kCaptionConfirm, &subject, kErrorImportSave, backup);
}

// Quest number 0 is what marks a slot empty: written, the quest would sit in a slot that reads as empty, which
// neither export nor clear takes. Where another slot is empty the window's own test names it as the duplicate;
// where none is, the number is refused all the same.
static void RefuseNumberZero(const QuestUi* ui, int emptySlot, const char* questPath)
{
    char sentence[kErrorTextSize];
    if (emptySlot)
        snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, emptySlot);
    else
        snprintf(sentence, sizeof sentence, "%s", kSentenceNumberZero);
    ErrorDetail detail = {questPath, "quest number 0 marks an empty slot", 0, 0, 0};
    ReportErrorWithDetail(ui, kErrorDuplicateNumber, sentence, kCaptionError, &detail);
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
    return ImportQuestImage(ui, table, slot, image, backup, ui->importPath);
}

int ImportQuestImage(QuestUi* ui, const SlotTable* table, int slot, const unsigned char image[kSlotSize],
                     SaveBackup backup, const char* questName)
{
    if (!IsSlotNumber(slot)) return 0;
    QuestFileInfo info;
    QuestInfoFromImage(image, &info);
    int32_t number = info.number;

    // Only the first other slot that holds the number is named; the target slot may hold it, so a quest can replace
    // itself.
    int other = SlotHoldingNumber(table, number, slot);
    if (number == 0) {
        RefuseNumberZero(ui, other, questName);
        return 0;
    }
    if (other) {
        char sentence[kErrorTextSize];
        snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, other);
        char reason[kErrorReasonSize];
        snprintf(reason, sizeof reason, "slot %d already holds quest %d", other, (int)number);
        ErrorDetail detail = {table->savePath, reason, 0, 0, other};
        ReportErrorWithDetail(ui, kErrorDuplicateNumber, sentence, kCaptionError, &detail);
        return 0;
    }

    if (!ConfirmWrite(ui, table, slot, number, info.rawName, backup)) return 0;

    const unsigned char* data[1] = {image};
    SlotWrite write = {1, &slot, data, kSlotSize, &number, kErrorImportSave};
    return WriteSaveSlots(ui, table, &write, backup);
}

int ClearQuestSlot(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup)
{
    if (!SlotHoldsQuest(table, slot)) return 0;

    char question[kQuestionTextSize];
    snprintf(question, sizeof question, kQuestionDeleteFormat, table->slots[slot - 1].displayName);
    const QuestSlot* row = &table->slots[slot - 1];
    QuestionSubject subject = {kQuestionDelete, slot, row->number, row->rawName, NULL, 0};
    if (!AskBeforeSlotWrite(ui, table, question, kCaptionDelete, &subject, ClearSlotErrorCode(slot), backup))
        return 0;

    // Zero-filled memory at start, never written: not 26 KB of zeros carried in the program file.
    static unsigned char zeros[kClearedBytes];
    const unsigned char* data[1] = {zeros};
    SlotWrite write = {1, &slot, data, sizeof zeros, NULL, ClearSlotErrorCode(slot)};
    return WriteSaveSlots(ui, table, &write, backup);
}
