// What the page calls in the module (page.js, through the module's exports). Paths are the module's in-memory
// files; every step clears the report of the one before it.
#pragma once

#include <stdint.h>

extern "C" {
// The size of the file at path, or -1 when there is none.
int sv_file_size(const char* path);
// Copies the file at path into out, which has room for size bytes; gives 1 when exactly size bytes were read.
int sv_read_file(const char* path, unsigned char* out, int size);
void sv_remove_file(const char* path);

// Makes the file at path the current save file, as the window's open does; 0 after an error (see sv_error).
int sv_open_save(const char* path);
// Runs the open on the save file at path and then puts the table back as it was: the module's code for an open is
// then compiled before the user's save comes.
void sv_warm_up(const char* path);
int sv_slot_number(int slot);
// The slot's name as stored: UTF-8, shown in full.
const char* sv_slot_name(int slot);

// Exports the slot to path (its folder is made); gives 1 when the quest file is there whole.
int sv_export(int slot, const char* path);
// Imports the quest file at path into the slot with the given answer to the window's question; gives 1 when
// written, after which the slots are read again. With answer 0 nothing is written, and sv_asked tells whether the
// question came. Import and clear keep no backup: the page keeps the save as it was opened.
int sv_import(int slot, const char* path, int answer);
// Clears the slot with the given answer to the window's question; gives 1 when written (slots read again).
int sv_clear(int slot, int answer);
// Adds the quest files at paths (joined by '\n', in the order given) into the empty slots in slot order, with the
// given answer to the one question that names every change; answered as sv_import: with answer 0 nothing is
// written and sv_asked tells whether the question came; 1 when written (slots read again). An empty list does
// nothing and gives 0, with no report.
int sv_add(const char* paths, int answer);

// The quest number of the bytes of a quest file, as the import reads it, for the page's library; 0 when they are
// no quest file (not 26,640 bytes, or number 0). sv_quest_name is then that quest's name as stored (UTF-8), or "".
int sv_quest_of(const unsigned char* bytes, int size);
const char* sv_quest_name(void);

// Judges the quest files at paths (joined by '\n', in the order given) against the open save as an add of them
// all would (core/ops/quest_pack.h), reading each whole, asking and writing nothing; gives how many were judged
// (0 for an empty list), or -1 when memory ran out. The judgement is kept, for the calls below, until the next
// sv_judge_pack; it does not change when the slots do, so judge again after a write.
int sv_judge_pack(const char* paths);
// The kept judgement: the number of files, and the save's empty slots then.
int sv_pack_count(void);
int sv_pack_empty_slots(void);
// File i (from 0) of the kept judgement; out of range gives "", 0 and -1.
// Its verdict as a word: "goes-in" (into slot sv_pack_slot), "no-room" (a quest that would go in, but the files
// before it took every empty slot), "in-save" (slot sv_pack_slot holds its quest number), "same-bytes" (byte for
// byte file sv_pack_other, given before it: counted once, as that one), "same-number" (the quest number of file
// sv_pack_other too, with other bytes: neither goes in), "not-quest" (not 26,640 bytes, or quest number 0; why in
// sv_pack_reason), "unreadable" (why in sv_pack_reason).
const char* sv_pack_verdict(int i);
int sv_pack_slot(int i);   // goes-in: the slot it goes into; in-save: the slot that holds it; else 0
int sv_pack_other(int i);  // same-bytes, same-number: the other file's place (from 0); else -1
int sv_pack_number(int i); // its quest number; 0 when it was not read whole
const char* sv_pack_name(int i);   // its name as stored (UTF-8), "" when it was not read whole
double sv_pack_size(int i);        // its size in bytes when it could be looked at, else 0
const char* sv_pack_reason(int i); // not-quest, unreadable: why, in English; else ""

// Why a move or a swap would not be done (core/ops/slot_move.h): 0 it would; 1 a slot not 1..6; 2 the same slot
// twice; 3 move: the slot to move from is empty; 4 move: the slot to move to holds a quest (a swap would exchange
// them); 5 swap: both slots are empty.
int sv_move_check(int from, int to);
int sv_swap_check(int a, int b);
// The two slots change places (a swap), or the quest of slot from goes into the empty slot to (a move), in one
// write after one question that names both slots; answered as sv_import: with answer 0 nothing is written and
// sv_asked tells whether the question came; 1 when written (slots read again). A refusal of the check above gives
// 0 with no report. The question's changes are sv_change_*: swap, both slots in slot order; move, the slot it
// leaves and then the slot it goes to; each with the quest it gets (number 0 and "" for empty). Its closing
// sentence is sv_question_format, with "%d" the two slots in that order.
int sv_swap(int a, int b, int answer);
int sv_move(int from, int to, int answer);

// The name an export gives the slot's quest file, as the command line's export --all names it:
// "slot2-q07002-氷海の見回り.que" (UTF-8), the quest's name made safe for every file system; "" for an empty slot or
// one out of range.
const char* sv_export_name(int slot);

// The changes that the last add's question named, in slot order (what a Yes would write), or a swap's or a
// move's (see sv_swap); 0 of them after any other step or a refusal. The question's closing sentence is sv_question_format, its caption sv_question_caption.
int sv_change_count(void);
int sv_change_slot(int i);
int sv_change_number(int i);
const char* sv_change_name(int i); // as stored: UTF-8

// What the last step reported: the core's texts in code page 932, names in UTF-8.
int sv_asked(void);
const char* sv_question_format(void); // the window's question: "%d" the quest number, "%s" the name
int sv_question_number(void);
const char* sv_question_name(void);
const char* sv_question_caption(void);
// What the question adds when its write keeps no backup (code page 932, without the empty line before it), or "".
const char* sv_question_warning(void);
int sv_failed(void);
const char* sv_error(void);   // "ErrorCode 0x...\n\n" and the sentence
uint32_t sv_error_code(void); // the code that text shows; 0 when no error box came
const char* sv_error_caption(void);
const char* sv_reason(void); // in English, or empty
// A failed write that could not put back every file: which is new and where its former content is kept (English),
// or empty.
const char* sv_left_changed(void);
// The place in the last add's paths (from 0) of the quest file that was refused, or -1.
int sv_refused_file(void);
// For a quest number refused because another slot holds it (add or import): that slot, or 0.
int sv_holding_slot(void);
}
