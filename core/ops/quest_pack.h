// A pack of quest files judged whole against a save: for every file what an add of them all does with it, so that
// every front end can show every problem at once, in one list, and the player chooses what goes in.
#pragma once

#include <stdint.h>

#include "messages.h"
#include "save/save_layout.h"
#include "save/slot_table.h"

struct QuestUi;

enum PackVerdict {
    kPackGoesIn,     // a quest that goes into slot `slot`: the empty slots in slot order take the files in order
    kPackNoRoom,     // a quest that could go in, but the files before it took every empty slot
    kPackInSave,     // slot `slot` holds its quest number already
    kPackSameBytes,  // byte for byte file `other`, the first such given before it: counted once, as that file
    kPackSameNumber, // the quest number of file `other` too (the first other), with other bytes: neither goes in
    kPackNotQuest,   // no quest file: not 26,640 bytes (size), or quest number 0, which marks an empty slot
    kPackUnreadable, // cannot be opened or read whole (a folder, missing, no right to read): reason says why
    kPackQuest,      // a quest file that nothing refuses, judged without a save (table null)
};

// One file as judged.
struct PackFile {
    PackVerdict verdict;
    int slot;                   // kPackGoesIn: the slot it goes into; kPackInSave: the slot that holds it; else 0
    int other;                  // kPackSameBytes, kPackSameNumber: the other file's place (from 0); else -1
    int32_t number;             // its quest number, 0 when it was not read whole
    char rawName[kRawNameSize]; // its name as stored (UTF-8), "" when it was not read whole
    uint64_t size;              // its size in bytes when it could be looked at, else 0
    // Why it cannot go in, in English, for kPackNotQuest and kPackUnreadable: the system's reason, or what is
    // wrong with it ("26,639 bytes; a quest file has 26,640", "quest number 0 marks an empty slot"); else "".
    char reason[kErrorReasonSize];
    // The error box that the import shows for this file when it cannot be read as a quest file (0xC00, 0xD00,
    // 0xE00: code, code page 932 text, caption), which an add shows when it refuses; 0 and "" otherwise.
    uint32_t code;
    char text[kErrorTextSize];
    char caption[32];
    unsigned char* image; // its kSlotSize bytes when it was read whole, else null; owned by the judgement
};

struct PackJudgement {
    int count;       // the files judged, as given
    PackFile* files; // count of them, in the order given
    int emptySlots;  // the save's empty slots (quest number 0); 0 without a save
    int goingIn;     // files of kPackGoesIn
    int noRoom;      // files of kPackNoRoom
};

// Judges the count quest files at paths against the slots of table, or without a save when table is null: each
// file is read whole as the import reads it, through ui's file calls, and nothing is asked, shown or written.
// Each file gets the first verdict that holds of: unreadable; not a quest file (its size, then quest number 0);
// the same bytes as a quest file given before it; in the save; the same number as another file with other
// bytes; then, in the order given, the empty slots in slot order while any is left (without a save: kPackQuest),
// and no room after them. Gives 1 with *judgement filled, to be freed with FreePackJudgement; 0 when memory ran
// out, with *judgement empty (count 0).
int JudgeQuestPack(const QuestUi* ui, const SlotTable* table, const char* const* paths, int count,
                   PackJudgement* judgement);

void FreePackJudgement(PackJudgement* judgement);

// The verdict as one word for output that programs read: "goes-in", "no-room", "in-save", "same-bytes",
// "same-number", "not-quest", "unreadable", "quest".
const char* PackVerdictWord(PackVerdict verdict);

// Whether the verdict keeps the file out of an add (all but kPackGoesIn, kPackNoRoom and kPackQuest).
int PackVerdictIsProblem(PackVerdict verdict);
