// "-" as a quest file: stdout for export, stdin for import and info, as command line programs take it.
#pragma once

#include "save/save_layout.h"

struct QuestUi;

// How the command line names the standard streams in its lines.
extern const char kStdinName[];
extern const char kStdoutName[];

// Gives 1 when path is "-", which stands for the standard stream (./- names a file called "-").
int IsStandardStream(const char* path);

// Reads a quest file from stdin into image with the import's size test: at most one byte more than a quest file
// is read, and anything but exactly kSlotSize bytes is refused with 0xD00, a failed read with 0xE00, and a
// terminal, which holds no quest file, with its own line. Gives 1 when image holds the quest file.
int ReadQuestFromStdin(const QuestUi* ui, unsigned char image[kSlotSize]);
