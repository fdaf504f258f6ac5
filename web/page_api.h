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

// The changes that the last add's question named, in slot order (what a Yes would write); 0 of them after any
// other step or a refusal. The question's closing sentence is sv_question_format, its caption sv_question_caption.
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
