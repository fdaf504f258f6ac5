// What a write of slots will meet, looked at once before its question and carried with it.
#include "ops/write_question.h"

#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "write/staged_write.h"

int AskBeforeSlotWrite(const QuestUi* ui, const SlotTable* table, const char* text, const char* caption,
                       QuestionSubject* subject, uint32_t code, SaveBackup backup)
{
    // Kept until the question has been answered, as the subject's pointers are.
    WritePlace place;
    // A path with no room for the write's own names is left for the write, which says so.
    if (FindWritePlaceWith(FileCallsOf(ui), table->savePath, &place)) {
        if (!place.targetMayBeWritten) {
            ReportFileErrorCode(ui, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, table->savePath,
                                place.targetError);
            return 0;
        }
        subject->inPlace = !place.folderTakesNewFile;
        subject->noBackup = subject->inPlace && backup == kKeepSaveBackup;
        subject->backupPath = backup == kKeepSaveBackup && !subject->inPlace ? place.backup : "";
    }
    if (!subject->noBackup) return ui->askYesNo(ui, text, caption, subject);

    size_t length = strlen(text), line = strlen(kQuestionNoBackupLine);
    char* warned = (char*)malloc(length + line + 1);
    if (warned) {
        memcpy(warned, text, length);
        memcpy(warned + length, kQuestionNoBackupLine, line + 1);
    }
    int yes = ui->askYesNo(ui, warned ? warned : text, caption, subject);
    free(warned);
    return yes;
}
