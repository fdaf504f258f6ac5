// Export, import and clear of one slot. Every step that touches a file is checked: an operation that shows an
// error box has written nothing, and one that gives 1 has written every byte. Every file is written whole beside
// its name and put in its place in one step, so a failure or a crash leaves it old or new, never half written.
#include "quest_transfer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "platform/file_access.h"
#include "platform/system_error.h"
#include "quest_file.h"
#include "quest_name.h"
#include "quest_ui.h"
#include "slot_table.h"

static const char kQuestFilter[] = "クエストデータ(*.que)\0*.que\0";
static const char kQuestExtension[] = "que";
static const char kExportTitle[] = "名前を付けて保存";
static const char kImportTitle[] = "クエストデータを開く";
static const char kReasonSaveFileItself[] = "the save file itself";

enum { kClearedBytes = kSlotSize - 1 };  // the slot's last byte keeps its value

// Reads size bytes at offset and closes the stream; gives 1 only when all of them arrived.
static int ReadAndClose(FILE* stream, long offset, void* data, size_t size)
{
    int done = fseek(stream, offset, SEEK_SET) == 0 && fread(data, 1, size, stream) == size;
    fclose(stream);
    return done;
}

// Writes size bytes at offset and closes the stream; gives 1 only when all of them reached the file.
static int WriteAndClose(FILE* stream, long offset, const void* data, size_t size)
{
    int done = fseek(stream, offset, SEEK_SET) == 0 && fwrite(data, 1, size, stream) == size &&
               fflush(stream) == 0;
    if (fclose(stream) != 0) done = 0;
    return done;
}

// Puts size bytes at the start of the slot into the save file. The save file as it is now is read whole and
// replaced in one step by the image with the slot's new bytes, the former file kept as the backup when asked;
// only where its folder takes no new file is the slot written in place. Gives 1 when written.
static int WriteSaveSlot(const char* savePath, int slot, const void* data, size_t size, SaveBackup backup)
{
    // A save file that cannot be opened for update is refused, though a rename could still replace it.
    FILE* save = OpenStream(savePath, "r+b");
    if (!save) return 0;
    unsigned char* image = (unsigned char*)malloc(kSaveFileSize + 1);
    // One byte more than a save file holds, to see that it has not grown.
    int whole = image && fread(image, 1, kSaveFileSize + 1, save) == (size_t)kSaveFileSize && !ferror(save);
    fclose(save);
    if (!whole) {
        free(image);
        return 0;
    }
    memcpy(image + SlotStart(slot), data, size);
    FileWriteError error = {0, 0};
    int done = ReplaceFileWhole(savePath, image, kSaveFileSize, backup == kKeepSaveBackup, &error);
    free(image);
    if (done || !error.folderRefused) return done;

    // No new file can be made beside the save file: only the slot's own bytes are written, into the file itself.
    save = OpenStream(savePath, "r+b");
    return save && WriteAndClose(save, SlotStart(slot), data, size);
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

int ExportQuest(QuestUi* ui, const SlotTable* table, int slot)
{
    if (!IsSlotNumber(slot)) return 0;
    if (!ChooseQuestFile(ui, kSaveFileDialog, kExportTitle, kDialogOverwritePrompt | kDialogHideReadOnly,
                         ui->exportPath, ui->exportTitle))
        return 0;

    unsigned char image[kSlotSize];
    memset(image, 0, sizeof image);

    // A save file that shrank since it was opened would give zeros passed off as quest data.
    ClearSystemError();
    FILE* save = OpenStream(table->savePath, "rb");
    if (!save || !ReadAndClose(save, SlotStart(slot), image, sizeof image)) {
        ReportFileError(ui, kErrorExportSave, kSentenceSaveCannotOpen, kCaptionFileOpenError, table->savePath);
        return 0;
    }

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
    ClearSystemError();
    FILE* save = images ? OpenStream(table->savePath, "rb") : NULL;
    int whole = save != NULL;
    for (int slot = 1; whole && slot <= kSlotCount; slot++)
        if (paths[slot - 1])
            whole = fseek(save, SlotStart(slot), SEEK_SET) == 0 &&
                    fread(images[slot - 1], 1, kSlotSize, save) == (size_t)kSlotSize;
    if (save) fclose(save);
    if (!whole) {
        free(images);
        ReportFileError(ui, kErrorExportSave, kSentenceSaveCannotOpen, kCaptionFileOpenError, table->savePath);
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
    if (!ReplaceWithStagedFiles(staged, count, &failed, NULL)) {
        *failedSlot = slots[failed];
        ReportFileError(ui, kErrorExportQuest, kSentenceQuestCannotOpen, kCaptionFileOpenError, paths[slots[failed] - 1]);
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
    QuestionSubject subject = {kQuestionWrite, slot, number, name};
    return ui->askYesNo(ui, question, kCaptionConfirm, &subject);
}

int ImportQuest(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup)
{
    if (!IsSlotNumber(slot)) return 0;
    if (!ChooseQuestFile(ui, kOpenFileDialog, kImportTitle, kDialogFileMustExist | kDialogHideReadOnly,
                         ui->importPath, ui->importTitle))
        return 0;
    if (!TestQuestFile(ui, ui->importPath)) return 0;

    ClearSystemError();
    FILE* quest = OpenStream(ui->importPath, "rb");
    if (!quest) {
        ReportFileError(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->importPath);
        return 0;
    }
    char name[kRawNameSize];
    ReadQuestName(quest, name);
    int32_t number = ReadQuestNumber(quest);

    unsigned char image[kSlotSize];
    memset(image, 0, sizeof image);
    // A quest file that shrank after its size test would put zeros into the slot.
    if (!ReadAndClose(quest, 0, image, sizeof image)) {
        ReportFileError(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, ui->importPath);
        return 0;
    }

    int other = FindDuplicateSlot(table, slot, number);
    if (other) {
        char sentence[kErrorTextSize];
        snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, other);
        char reason[kErrorReasonSize];
        snprintf(reason, sizeof reason, "slot %d already holds quest %d", other, (int)number);
        ReportErrorAbout(ui, kErrorDuplicateNumber, sentence, kCaptionError, table->savePath, reason);
        return 0;
    }

    if (!ConfirmWrite(ui, slot, number, name)) return 0;

    ClearSystemError();
    if (!WriteSaveSlot(table->savePath, slot, image, sizeof image, backup)) {
        ReportFileError(ui, kErrorImportSave, kSentenceSaveCannotOpen, kCaptionFileOpenError, table->savePath);
        return 0;
    }
    return 1;
}

int ClearQuestSlot(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup)
{
    if (!IsSlotNumber(slot)) return 0;

    char question[kQuestionTextSize];
    snprintf(question, sizeof question, kQuestionDeleteFormat, table->slots[slot - 1].displayName);
    const QuestSlot* row = &table->slots[slot - 1];
    QuestionSubject subject = {kQuestionDelete, slot, row->number, row->rawName};
    if (!ui->askYesNo(ui, question, kCaptionDelete, &subject)) return 0;

    static const unsigned char zeros[kClearedBytes] = {0};
    ClearSystemError();
    if (!WriteSaveSlot(table->savePath, slot, zeros, sizeof zeros, backup)) {
        ReportFileError(ui, ClearSlotErrorCode(slot), kSentenceSaveCannotOpen, kCaptionFileOpenError, table->savePath);
        return 0;
    }
    return 1;
}
