// The history of versions as the operations meet it: where a save's versions are, as the front end's QuestUi says
// (its own folder, "off", or the user's), and the version kept under the save's lock before every write of it.
#pragma once

#include <stddef.h>

#include "write/save_history.h"

struct QuestUi;

// The history of the save at savePath (the file a link at it names, by its full path). Gives 1 with history
// filled; 0 when versions are off, or no history folder or full path can be had (*off then tells which).
int HistoryOfSave(const QuestUi* ui, const char* savePath, SaveHistory* history, int* off);

// Under the save's lock, before the save is replaced: keeps image, the save as it is, as its newest version. Gives 1
// when kept, or when versions are off; 0 with *error (the system's code, or 0 when unknown) when none was kept,
// which never stops the write.
int KeepVersionBeforeWrite(const QuestUi* ui, const char* savePath, const void* image, size_t size, int* error);
