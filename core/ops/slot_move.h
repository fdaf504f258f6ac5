// Moving a quest to an empty slot, or two slots changing places, in one write of the save file after one question
// that names both slots; under the save file's lock and checks as every write of slots (core/ops/slot_write.h).
// The quest numbers in the save stay the ones it holds, so no duplicate test can refuse either.
#pragma once

#include "ops/slot_write.h"

struct QuestUi;
struct SlotTable;

// Why a move or a swap would not be done; kSlotMoveOk when it would.
enum SlotMoveCheck {
    kSlotMoveOk,
    kSlotMoveOutOfRange, // a slot that is not 1..6
    kSlotMoveSameSlot,   // the same slot twice
    kSlotMoveFromEmpty,  // move: the slot to move from holds no quest (quest number 0)
    kSlotMoveToFull,     // move: the slot to move to holds a quest; a swap would exchange them
    kSlotMoveBothEmpty,  // swap: neither slot holds a quest, so nothing would change
};

// The rule of every front end, asked first by one that says why: a move takes a quest from a slot that holds one
// to a slot that is empty; a swap takes two slots of which at least one holds a quest.
SlotMoveCheck CheckSlotMove(const SlotTable* table, int from, int to);
SlotMoveCheck CheckSlotSwap(const SlotTable* table, int a, int b);

// The two slots change places: the 26,640 bytes of each go whole into the other, as they are in the save file
// under the lock. Asks once (subject kind kQuestionSwap, changes: slots a and b in slot order, each with the
// quest it gets and the one it holds now), as ImportQuest asks: the question comes only once the save file is seen
// to open for writing. Gives 1 when written; 0 without a word when CheckSlotSwap refuses, 0 when answered No, and
// 0 after an error box: 0x06000001 the save file cannot be written, 0x03000000 either slot no longer holds the
// number and name that the table shows. A backup is kept as for the other writes.
int SwapQuestSlots(QuestUi* ui, const SlotTable* table, int a, int b, SaveBackup backup = kKeepSaveBackup);

// The quest of slot from goes into the empty slot to, and from gets to's bytes, so that from is then empty: the
// write of a swap. Asks once (kQuestionMove, changes: from, then to); results as SwapQuestSlots, with CheckSlotMove
// for the refusals without a word.
int MoveQuestSlot(QuestUi* ui, const SlotTable* table, int from, int to, SaveBackup backup = kKeepSaveBackup);
