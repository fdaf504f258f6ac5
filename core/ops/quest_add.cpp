// Adding several quest files at once: every file is read and tested before the one question, and the save file
// is written once, so that a refusal of any of them leaves it, and the folder, as they were.
#include "ops/quest_add.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "ops/slot_write.h"
#include "ops/write_question.h"
#include "platform/file_read.h"
#include "quest_ui.h"
#include "save/quest_file.h"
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

// The quest files of one add, read whole.
struct AddedQuest {
    unsigned char image[kSlotSize];
    QuestFileInfo info;
};

// A front end told of a quest file's own test names its place among the add's files.
struct FileRefusalUi {
    QuestUi ui; // first, so that the front end's ui pointer is this one
    const QuestUi* front;
    int questFile;
};

static void ShowFileRefusal(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    const FileRefusalUi* refusal = (const FileRefusalUi*)ui;
    ErrorDetail placed = *detail;
    placed.questFile = refusal->questFile;
    refusal->front->showError(refusal->front, text, caption, &placed);
}

// The quest file read as the import reads it, its refusals naming the file's place among the add's files.
static int ReadAddedQuest(const QuestUi* ui, const char* path, int questFile, AddedQuest* quest)
{
    FileRefusalUi refusal;
    refusal.ui = *ui;
    refusal.ui.showError = ShowFileRefusal;
    refusal.front = ui;
    refusal.questFile = questFile;
    if (!ReadQuestFile(&refusal.ui, path, quest->image)) return 0;
    QuestInfoFromImage(quest->image, &quest->info);
    return 1;
}

static void RefuseFile(const QuestUi* ui, uint32_t code, const char* sentence, const char* path, int questFile,
                       const char* reason, int holdingSlot)
{
    ErrorDetail detail = {path, reason, 0, questFile, holdingSlot};
    ReportErrorWithDetail(ui, code, sentence, kCaptionError, &detail);
}

// The refusals of the numbers, before any question: 0, one that a slot not written holds, one given twice. The
// first written of slots are the ones the add writes.
static int NumbersAreFree(const QuestUi* ui, const SlotTable* table, const char* const* paths, int count,
                          const AddedQuest* quests, const int* slots, int written)
{
    char reason[kErrorReasonSize];
    for (int i = 0; i < count; i++) {
        int32_t number = quests[i].info.number;
        if (number == 0) {
            RefuseFile(ui, kErrorAddNumberZero, kSentenceAddNumberZero, paths[i], i + 1,
                       "quest number 0 marks an empty slot", 0);
            return 0;
        }
        for (int other = 1; other <= kSlotCount; other++) {
            int isWritten = 0;
            for (int j = 0; j < written; j++) isWritten |= slots[j] == other;
            if (isWritten || table->slots[other - 1].number != number) continue;
            char sentence[kErrorTextSize];
            snprintf(sentence, sizeof sentence, kSentenceDuplicateFormat, other);
            snprintf(reason, sizeof reason, "slot %d already holds quest %d", other, (int)number);
            RefuseFile(ui, kErrorAddNumberHeld, sentence, paths[i], i + 1, reason, other);
            return 0;
        }
        for (int j = 0; j < i; j++) {
            if (quests[j].info.number != number) continue;
            // The one file named twice is told as that, not as two quests that share a number.
            if (strcmp(paths[j], paths[i]) == 0)
                snprintf(reason, sizeof reason, "the quest file is given twice");
            else if (IsSameFileWith(FileCallsOf(ui), paths[j], paths[i]))
                snprintf(reason, sizeof reason, "the same quest file as %s, given before it", paths[j]);
            else
                snprintf(reason, sizeof reason, "quest %d is also the number of %s, given before it", (int)number,
                         paths[j]);
            RefuseFile(ui, kErrorAddNumberTwice, kSentenceAddNumberTwice, paths[i], i + 1, reason, 0);
            return 0;
        }
    }
    return 1;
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

    AddedQuest* quests = (AddedQuest*)calloc((size_t)count, sizeof(AddedQuest));
    if (!quests) {
        ReportErrorAbout(ui, kErrorAddSave, kSentenceErrorOccurred, kCaptionError, NULL, "out of memory");
        return 0;
    }
    int ready = 1;
    for (int i = 0; ready && i < count; i++) ready = ReadAddedQuest(ui, paths[i], i + 1, &quests[i]);
    if (ready) ready = NumbersAreFree(ui, table, paths, count, quests, slots, count < empty ? count : empty);
    if (ready && count > empty) {
        RefuseTooMany(ui, table, count, empty);
        ready = 0;
    }

    QuestChange changes[kSlotCount];
    const unsigned char* data[kSlotCount];
    int32_t numbers[kSlotCount];
    for (int i = 0; ready && i < count; i++) {
        const QuestSlot* row = &table->slots[slots[i] - 1];
        changes[i] = QuestChange{slots[i], quests[i].info.number, quests[i].info.rawName, row->number, row->rawName};
        data[i] = quests[i].image;
        numbers[i] = quests[i].info.number;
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
    free(quests);
    return done;
}
