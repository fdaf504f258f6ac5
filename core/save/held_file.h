// The size test's open of a save or quest file: held without sharing, so that no other program changes it while
// it is tested and its box is shown.
#pragma once

#include <stdint.h>

#include "platform/file_calls.h"

struct QuestUi;

// Opens the existing file at path held, through the ui's file calls, and looks at it. Gives 1 with *file open
// when it is a regular file; 0 after the box with code and sentence (caption "File Open Error!") saying why: the
// system's reason, or what the file is instead. Nothing is left open after a 0.
int OpenHeldFile(const QuestUi* ui, const char* path, uint32_t code, const char* sentence, FileHandle* file,
                 FileFacts* facts);
