// The three ways a save file becomes the current one: the command line, the Open command and a drop.
// Each gives TRUE when the file became current and FALSE after an error box; a refused file leaves the current
// one, its slots, boxes and caption in place.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Opens argv[1] (UTF-8), if there is one; gives TRUE when there is none. Further arguments are ignored.
BOOL OpenFromCommandLine(HWND window, int argc, char** argv);

// The Open command: the save file dialog, which starts on the current save path. FALSE when cancelled, silently.
BOOL OpenFromDialog(HWND window);

// Opens the first dropped file and releases the drop, whatever happened; the drop's calls are loaded with the
// first drop (drop_calls.h), and a drop when they cannot be had shows the box of a file that cannot be opened.
BOOL OpenDroppedFile(HWND window, HDROP drop);

// Writes the six display names, then the six number texts, into the main window's twelve boxes.
void ShowSlotTable(HWND window);
