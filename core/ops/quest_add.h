// Several quest files into the empty slots of the current save file at once: one question that names every
// change, one write of the save file (one backup: the save as it was before them all), all or none.
#pragma once

#include "ops/quest_pack.h"
#include "ops/quest_transfer.h"
#include "save/save_layout.h"

struct QuestUi;
struct SlotTable;

// The rule every front end follows for where an add's quest files go: the empty slots (quest number 0) of the
// table in slot order, the files in the order given. Fills slots with the empty slots and gives how many there are.
int ChooseEmptySlots(const SlotTable* table, int slots[kSlotCount]);

// Shows the refusals of an add of the judged files at paths (pack from JudgeQuestPack with table), as AddQuests
// shows them: first each file that cannot be read as a quest file (the import's box), then, in the order given,
// quest number 0, a number that a slot holds and one that a file given before it has (the later file named, the
// earlier in its reason), then more files than empty slots. With all 0 only the first of them is shown, as an
// add refuses; with all, every one, so that a front end names every problem at once (the first of two quests of
// one number too, the later one in its reason). Gives how many were shown.
int ShowPackRefusals(const QuestUi* ui, const SlotTable* table, const char* const* paths, const PackJudgement* pack,
                     int all);

// Writes the count quest files at paths, in that order, into the empty slots in slot order, after one question
// (subject kind kQuestionAdd, its changes in slot order) and the user's Yes. Before any question, and with
// nothing written, it refuses with an error box whose detail names the quest file (its place in questFile) and
// why: a file that cannot be opened or read (0xC00, 0xE00) or is not 26,640 bytes (0xD00), quest number 0
// (0x04000002), a number that a slot not written holds (0x04000003, that slot in holdingSlot), a number that an
// earlier file has (0x04000004), and then more files than empty slots (0x04000001, no file named; more than six
// files are refused so before any is read). The files are judged as JudgeQuestPack judges them
// (core/ops/quest_pack.h), taken in order, and the first refusal is the one shown. The save file is written as ImportQuest writes it, under its lock
// for the whole write, with the check that every slot written still holds what the table shows (0x03000000), or
// 0x04000005 when it cannot be written. Gives 1 when written; 0 when count is 0, answered No, or after a box.
int AddQuests(QuestUi* ui, const SlotTable* table, const char* const* paths, int count,
              SaveBackup backup = kKeepSaveBackup);
