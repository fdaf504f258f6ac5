// Adding several quest files at once: every file is read and tested before the one question, and the save file
// is written once, so that a refusal of any of them leaves it, and the folder, as they were.
#include "ops/quest_add.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "ops/quest_pack.h"
#include "ops/slot_write.h"
#include "ops/write_question.h"
#include "platform/file_read.h"
#include "quest_ui.h"
#include "save/quest_name.h"
#include "save/slot_table.h"
#include "text_builder.h"

int ChooseEmptySlots(const SlotTable* table, int slots[kSlotCount])
{
    int count = 0;
    for (int slot = 1; slot <= kSlotCount; slot++)
        if (table->slots[slot - 1].number == 0) slots[count++] = slot;
    return count;
}

static void RefuseFile(const QuestUi* ui, uint32_t code, const char* sentence, const char* path, int questFile,
                       const char* reason, int holdingSlot)
{
    ErrorDetail detail = {path, reason, 0, questFile, holdingSlot};
    ReportErrorWithDetail(ui, code, sentence, kCaptionError, &detail);
}

// A file that cannot be read as a quest file gets the import's own box, naming its place among the add's files:
// every file is read before any number is looked at. Gives the boxes shown: the first only, unless all.
static int ShowReadRefusals(const QuestUi* ui, const char* const* paths, const PackJudgement* pack, int all)
{
    int shown = 0;
    for (int i = 0; i < pack->count && (all || !shown); i++) {
        const PackFile* file = &pack->files[i];
        if (!file->code && file->image) continue;
        ErrorDetail detail = {paths[i], file->reason, 0, i + 1, 0};
        detail.code = file->code ? file->code : kErrorQuestRead;
        ui->showError(ui, file->code ? file->text : kSentenceQuestCannotOpen,
                      file->code ? file->caption : kCaptionFileOpenError, &detail);
        shown++;
    }
    return shown;
}

// The refusals of the numbers, in the order the files were given: 0, one that a slot holds, one that a file given
// before it has. Gives the boxes shown: the first only, unless all.
static int ShowNumberRefusals(const QuestUi* ui, const char* const* paths, const PackJudgement* pack, int all)
{
    char reason[kErrorReasonSize];
    int shown = 0;
    for (int i = 0; i < pack->count && (all || !shown); i++) {
        const PackFile* file = &pack->files[i];
        int32_t number = file->number;
        if (file->verdict == kPackNotQuest && file->image) {
            RefuseFile(ui, kErrorAddNumberZero, kSentenceAddNumberZero, paths[i], i + 1, file->reason, 0);
            shown++;
            continue;
        }
        if (file->verdict == kPackInSave) {
            char sentence[kErrorTextSize];
            snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, file->slot);
            snprintf(reason, sizeof reason, "slot %d already holds quest %d", file->slot, (int)number);
            RefuseFile(ui, kErrorAddNumberHeld, sentence, paths[i], i + 1, reason, file->slot);
            shown++;
            continue;
        }
        int twice = (file->verdict == kPackSameBytes || file->verdict == kPackSameNumber) && file->other < i;
        // Every problem named: the first of two quests that share a number is named too, with the one after it.
        if (all && file->verdict == kPackSameNumber && file->other > i) {
            snprintf(reason, sizeof reason, "quest %d is also the number of %s, given after it", (int)number,
                     paths[file->other]);
            RefuseFile(ui, kErrorAddNumberTwice, kSentenceAddNumberTwice, paths[i], i + 1, reason, 0);
            shown++;
            continue;
        }
        if (!twice) continue;
        const char* before = paths[file->other];
        // The one file named twice is told as that, not as two quests that share a number.
        if (strcmp(before, paths[i]) == 0)
            snprintf(reason, sizeof reason, "the quest file is given twice");
        else if (IsSameFileWith(FileCallsOf(ui), before, paths[i]))
            snprintf(reason, sizeof reason, "the same quest file as %s, given before it", before);
        else if (file->verdict == kPackSameBytes)
            snprintf(reason, sizeof reason, "the same bytes as %s, given before it", before);
        else
            snprintf(reason, sizeof reason, "quest %d is also the number of %s, given before it", (int)number,
                     before);
        RefuseFile(ui, kErrorAddNumberTwice, kSentenceAddNumberTwice, paths[i], i + 1, reason, 0);
        shown++;
    }
    return shown;
}

// Room for the question of six changes, each with two names of up to 240 units, as display names.
enum { kAddQuestionSize = kSlotCount * 2 * kQuestionTextSize };

// One line per change in the window's words, then the closing question; names as display names, cut at the
// text's end. Every slot an add writes is empty. text has kAddQuestionSize bytes.
static void FormatQuestion(char* text, const QuestChange* changes, int count)
{
    TextBuilder words;
    StartText(&words, text, kAddQuestionSize);
    for (int i = 0; i < count && !TextWasCut(&words); i++) {
        char* display = QuestNameToDisplay(changes[i].rawName);
        AppendFormatted(&words, kQuestionAddLineFormat, changes[i].slot, (int)changes[i].number,
                        display ? display : "");
        AppendText(&words, kQuestionAddEmpty);
        AppendText(&words, "\n");
        free(display);
    }
    if (TextWasCut(&words)) return;
    AppendText(&words, "\n");
    AppendText(&words, kQuestionAddClose);
}

static void RefuseTooMany(const QuestUi* ui, const SlotTable* table, int count, int empty)
{
    char sentence[kErrorTextSize], reason[kErrorReasonSize];
    snprintf(sentence, sizeof sentence, kSentenceAddTooManyFormat, count, empty);
    snprintf(reason, sizeof reason, "%d quest file%s for %d empty slot%s", count, count == 1 ? "" : "s", empty,
             empty == 1 ? "" : "s");
    ErrorDetail detail = {table->savePath, reason, 0, 0, 0};
    ReportErrorWithDetail(ui, kErrorAddTooMany, sentence, kCaptionError, &detail);
}

int ShowPackRefusals(const QuestUi* ui, const SlotTable* table, const char* const* paths, const PackJudgement* pack,
                     int all)
{
    int shown = ShowReadRefusals(ui, paths, pack, all);
    if (shown && !all) return shown;
    shown += ShowNumberRefusals(ui, paths, pack, all);
    if (shown && !all) return shown;
    if (pack->count > pack->emptySlots) {
        RefuseTooMany(ui, table, pack->count, pack->emptySlots);
        shown++;
    }
    return shown;
}

int AddQuests(QuestUi* ui, const SlotTable* table, const char* const* paths, int count, SaveBackup backup)
{
    if (count <= 0) return 0;
    int slots[kSlotCount];
    int empty = ChooseEmptySlots(table, slots);
    // More files than any save has slots is refused before one is read. Up to six, the files are read first: a
    // quest whose number a slot holds is better told by that slot, which a front end offers to replace, than by
    // the count.
    if (count > empty && count > kSlotCount) {
        RefuseTooMany(ui, table, count, empty);
        return 0;
    }

    PackJudgement pack;
    if (!JudgeQuestPack(ui, table, paths, count, &pack)) {
        ReportErrorAbout(ui, kErrorAddSave, kSentenceErrorOccurred, kCaptionError, NULL, "out of memory");
        return 0;
    }
    int ready = ShowPackRefusals(ui, table, paths, &pack, 0) == 0;

    QuestChange changes[kSlotCount];
    const unsigned char* data[kSlotCount];
    int32_t numbers[kSlotCount];
    for (int i = 0; ready && i < count; i++) {
        const PackFile* file = &pack.files[i];
        slots[i] = file->slot;
        const QuestSlot* row = &table->slots[file->slot - 1];
        changes[i] = QuestChange{file->slot, file->number, file->rawName, row->number, row->rawName};
        data[i] = file->image;
        numbers[i] = file->number;
    }
    if (ready) {
        char* question = (char*)malloc(kAddQuestionSize);
        if (question) FormatQuestion(question, changes, count);
        QuestionSubject subject = {kQuestionAdd,       changes[0].slot, changes[0].number,
                                   changes[0].rawName, changes,         count};
        ready = AskBeforeSlotWrite(ui, table, question ? question : kQuestionAddClose, kCaptionConfirm, &subject,
                                   kErrorAddSave, backup);
        free(question);
    }
    int done = 0;
    if (ready) {
        SlotWrite write = {count, slots, data, kSlotSize, numbers, kErrorAddSave};
        done = WriteSaveSlots(ui, table, &write, backup);
    }
    FreePackJudgement(&pack);
    return done;
}
