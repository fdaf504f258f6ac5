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

// What the last step reported: the core's texts in code page 932, names in UTF-8.
int sv_asked(void);
const char* sv_question_format(void); // the window's question: "%d" the quest number, "%s" the name
int sv_question_number(void);
const char* sv_question_name(void);
const char* sv_question_caption(void);
int sv_failed(void);
const char* sv_error(void);   // "ErrorCode 0x...\n\n" and the sentence
uint32_t sv_error_code(void); // the code that text shows; 0 when no error box came
const char* sv_error_caption(void);
const char* sv_reason(void); // in English, or empty
}
