// The question before a write of slots (import, clear, add), asked once what the write will meet is known, so
// that every front end tells the user the same before the Yes.
#pragma once

#include <stdint.h>

#include "ops/slot_write.h"

struct QuestUi;
struct QuestionSubject;
struct SlotTable;

// Looks where the write of the table's save file goes (core/write/staged_write.h's FindWritePlace): a save file
// that cannot be opened for writing is refused with the operation's code (its sentence: the save file cannot be
// opened) and no question, since a Yes could only end in that box. Otherwise subject carries what the write will
// meet (inPlace, noBackup, backupPath) and the question is asked, its text with kQuestionNoBackupLine after it
// when no backup can be kept. Gives 1 only for a Yes.
int AskBeforeSlotWrite(const QuestUi* ui, const SlotTable* table, const char* text, const char* caption,
                       QuestionSubject* subject, uint32_t code, SaveBackup backup);
