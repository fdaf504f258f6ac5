// Move and swap: two slots written at once with each other's bytes.
#include "ops/slot_move.h"

#include <stdlib.h>

#include "messages.h"
#include "ops/write_question.h"
#include "quest_ui.h"
#include "save/quest_name.h"
#include "save/slot_table.h"
#include "text_builder.h"

// Checks a move or a swap against the slot table, asks one question about both slots, and has them
// written together. Each public call runs its own check first and gives 0 without a question when
// that refuses; both then share one exchange. The table's rows supply only the check and the
// question: the write gets slot numbers, and the bytes come from the save file as read under its
// lock.
static int IsEmptySlot(const SlotTable* table, int slot) { return table->slots[slot - 1].number == 0; }

SlotMoveCheck CheckSlotMove(const SlotTable* table, int from, int to)
{
    // The range test has to come first, since the tests for an empty slot index the table with
    // slot - 1.
    if (!IsSlotNumber(from) || !IsSlotNumber(to)) return kSlotMoveOutOfRange;
    if (from == to) return kSlotMoveSameSlot;
    if (IsEmptySlot(table, from)) return kSlotMoveFromEmpty;
    if (!IsEmptySlot(table, to)) return kSlotMoveToFull;
    return kSlotMoveOk;
}

SlotMoveCheck CheckSlotSwap(const SlotTable* table, int a, int b)
{
    if (!IsSlotNumber(a) || !IsSlotNumber(b)) return kSlotMoveOutOfRange;
    if (a == b) return kSlotMoveSameSlot;
    if (IsEmptySlot(table, a) && IsEmptySlot(table, b)) return kSlotMoveBothEmpty;
    return kSlotMoveOk;
}

// "クエスト番号N　name" in display names, or the empty slot's word; text has kQuestionTextSize bytes.
static void AppendQuest(TextBuilder* words, int32_t number, const char* rawName)
{
    if (number == 0) {
        AppendText(words, kQuestEmptyName);
        return;
    }
    char* display = QuestNameToDisplay(rawName);
    AppendFormatted(words, kQuestionQuestFormat, (int)number, display ? display : "");
    free(display);
}

// Room for two lines of two display names each, and the closing question.
enum { kMoveQuestionSize = 4 * kQuestionTextSize };

// Both slots change places: written as one write of the two, after one question.
static int ExchangeSlots(QuestUi* ui, const SlotTable* table, QuestionKind kind, int first, int second,
                         SaveBackup backup)
{
    const QuestSlot* one = &table->slots[first - 1];
    const QuestSlot* two = &table->slots[second - 1];
    // Each entry holds the slot, the quest it gets, then the quest it loses. Moving quest 7 from
    // slot 2 to empty slot 5 gives slot 2 number 0 replacing 7, and slot 5 number 7 replacing 0.
    QuestChange changes[2] = {{first, two->number, two->rawName, one->number, one->rawName},
                              {second, one->number, one->rawName, two->number, two->rawName}};
    char* question = (char*)malloc(kMoveQuestionSize);
    if (question) {
        TextBuilder words;
        StartText(&words, question, kMoveQuestionSize);
        for (const QuestChange& change : changes) {
            char now[kQuestionTextSize], then[kQuestionTextSize];
            TextBuilder part;
            StartText(&part, now, sizeof now);
            AppendQuest(&part, change.replacedNumber, change.replacedName);
            StartText(&part, then, sizeof then);
            AppendQuest(&part, change.number, change.rawName);
            AppendFormatted(&words, kQuestionMoveLineFormat, change.slot, now, then);
        }
        if (kind == kQuestionSwap)
            AppendFormatted(&words, kQuestionSwapCloseFormat, first, second);
        else
            AppendFormatted(&words, kQuestionMoveCloseFormat, first, second);
    }
    QuestionSubject subject = {kind, changes[0].slot, changes[0].number, changes[0].rawName, changes, 2};
    int yes = AskBeforeSlotWrite(ui, table, question ? question : "", kCaptionConfirm, &subject, kErrorMoveSave,
                                 backup);
    free(question);
    if (!yes) return 0;
    // The slots go in ascending order because an in-place write runs as one span from the first
    // slot's start to the last one's end. A move from 5 to 2 gives slots {2, 5} and sources {5,
    // 2}: slot 2 takes slot 5's bytes and the reverse.
    int slots[2] = {first < second ? first : second, first < second ? second : first};
    int sources[2] = {slots[1], slots[0]};
    // With sources set, WriteLockedSlots copies both slots out before overwriting either, so no
    // data is passed; without numbers it skips the search for the same quest number in other
    // slots.
    SlotWrite write = {2, slots, NULL, kSlotSize, NULL, kErrorMoveSave};
    write.sources = sources;
    return WriteSaveSlots(ui, table, &write, backup);
}

int SwapQuestSlots(QuestUi* ui, const SlotTable* table, int a, int b, SaveBackup backup)
{
    if (CheckSlotSwap(table, a, b) != kSlotMoveOk) return 0;
    // Sorted here, so that swapping 5 and 2 asks the same question as swapping 2 and 5; a move
    // keeps its direction.
    return ExchangeSlots(ui, table, kQuestionSwap, a < b ? a : b, a < b ? b : a, backup);
}

int MoveQuestSlot(QuestUi* ui, const SlotTable* table, int from, int to, SaveBackup backup)
{
    if (CheckSlotMove(table, from, to) != kSlotMoveOk) return 0;
    return ExchangeSlots(ui, table, kQuestionMove, from, to, backup);
}
