// The three things a user does to one slot of the current save file. Each asks through ui, opens the files it
// needs and closes them before it returns; none changes the slot table, which the caller re-reads afterwards.
// Every file written is replaced in one step by a new one written whole beside it (core/write/staged_write.h),
// so when an error box has been shown, nothing has been written by that call; only a slot that must be written
// in place, because the save file's folder takes no new file, may be part written before its box (the box's
// detail then says so).
//
// Import and clear hold the save file's lock (core/write/save_lock.h) from reading it whole until the new file is in
// place, and export holds it while it reads; a lock that another program holds for the whole wait refuses the
// operation with its own save file code and the reason "another program is writing the save file". Under the
// lock, import and clear act only on the slot as the table shows it: another number or name in it, or for an
// import the quest's number in another slot, refuses them with 0x03000000. Questions and boxes come only while
// the lock is not held.
#pragma once

#include "ops/slot_write.h"
#include "save/save_layout.h"

struct QuestUi;
struct SlotTable;

// The rule of every front end for what export and clear take: a slot 1..6 that holds a quest, its number not 0
// (quest number 0 marks an empty slot). Export and clear give 0 for any other slot without a word, as the window's
// buttons of an empty slot do nothing; a front end that says why asks this first.
int SlotHoldsQuest(const SlotTable* table, int slot);

// The bytes of slot 1..6 of the table's save file, as the export reads them (under the save file's lock). Gives 1
// when image holds all kSlotSize of them; 0 when the slot holds no quest (SlotHoldsQuest) or after the error box
// 0x1100.
int ReadSlotImage(QuestUi* ui, const SlotTable* table, int slot, unsigned char image[kSlotSize]);

// Exports slot 1..6 of the table's save file to a quest file that the user chooses.
// Gives 1 when the quest file was written whole; 0 when the slot holds no quest (no dialog), the dialog was
// cancelled, or after
// an error box (0x1100 the save file cannot be read whole, 0x1200 the quest file cannot be written whole or is the
// save file itself).
int ExportQuest(QuestUi* ui, const SlotTable* table, int slot);

// Imports a quest file that the user chooses into slot 1..6, after its size test, the duplicate test against the
// table's numbers of the other slots and the user's Yes. Quest number 0 is refused with 0x02000000 for every slot:
// as the duplicate of the first other slot that is empty, or, where none is, with kSentenceNumberZero; its detail
// names the quest file. The question comes only once the save file is seen to open for writing (else 0x1000
// before it), and says so when no backup can be kept (core/ops/write_question.h). Gives 1 when the slot was
// written; 0 when cancelled, answered No, slot is out of range, or after an error box (0xC00, 0xD00, 0xE00,
// 0x1000, 0x02000000, 0x03000000). The save file must still be a whole save file and open for update; it is then
// replaced in one step by itself with the slot's new bytes, or, where its folder takes no new file, the slot is
// written in place.
int ImportQuest(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup = kKeepSaveBackup);

// As ImportQuest, for a quest image of kSlotSize bytes that the front end has read itself (the command line's
// stdin) instead of a chosen file: its number and name are read from it as from a quest file, and it goes through
// the same duplicate test, question and write. questName: what a refusal of its number names, or null.
int ImportQuestImage(QuestUi* ui, const SlotTable* table, int slot, const unsigned char image[kSlotSize],
                     SaveBackup backup = kKeepSaveBackup, const char* questName = nullptr);

// Clears slot 1..6 after the user's Yes: its first 26,639 bytes become zero, the last keeps its value. Asked and
// written as ImportQuest asks and writes. Gives 1 when written; 0 when the slot holds no quest (no question),
// answered No, or after the slot's error box (0x500..0xA00) or 0x03000000.
int ClearQuestSlot(QuestUi* ui, const SlotTable* table, int slot, SaveBackup backup = kKeepSaveBackup);

// Exports every slot whose entry in paths is not null to that quest file, all or none: each is written whole
// beside its name first, and all are put in place only once all are written. Asks nothing. Gives 1 when all were
// written; 0 after an error box (0x1100 the save file cannot be read, 0x1200 a quest file cannot be written or is
// the save file itself), with *failedSlot the slot whose quest file failed (0 for the save file) and every quest
// file as it was; 0 with no box and nothing written when a slot given a path holds no quest (*failedSlot that
// slot).
int ExportQuests(QuestUi* ui, const SlotTable* table, const char* const paths[kSlotCount], int* failedSlot);
