// The folders of the user's own that the core keeps things in, outside the game's folder: where the history of
// each save's versions lives. One file per platform; the page keeps none.
#pragma once

#include "file_calls.h"

// The history's folder: SORVANE_HISTORY when it is set (none when it is "off"), else the user's state folder's
// (Linux: $XDG_STATE_HOME/sorvane/history, by default ~/.local/state/sorvane/history; Windows:
// %LOCALAPPDATA%\Sorvane\history). Gives 1 with the path in folder (kStagedPathSize bytes, UTF-8 on Windows); 0
// when versions are off; -1 when no such folder is known (or its path has no room).
int HistoryRootFolder(char* folder);

// The full path of the existing file at path, by which its history is found: made absolute, and outside Windows
// with every link followed. Gives 0 when it cannot be had or has no room (kStagedPathSize bytes).
int FullPathOf(const char* path, char* full);
