// Everything the window keeps for the whole run, in one place.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "quest_ui.h"
#include "slot_table.h"

struct AppState {
    HINSTANCE instance;  // every resource is loaded from it
    HMENU menu;          // the main window's menu, kept at WM_INITDIALOG for the Update item's state
    SlotTable table;     // the current save file and its six slots
    QuestUi ui;          // dialogs and boxes owned by the main window

    // How ui is filled at WM_INITDIALOG: the Win32 dialogs, or a test's scripted ones.
    void (*initUi)(QuestUi* ui, void* owner);

    // The save file Open dialog's block: zeroed once, so what the dialog writes back lasts between uses.
    OPENFILENAMEA openDialog;
    char fileTitle[kFileTitleBufferSize];  // the current file's name as the caption shows it
    // The current save path and title while the Open dialog's choice is tried, put back when it is refused.
    char previousPath[kPathBufferSize];
    char previousTitle[kFileTitleBufferSize];

    // The program's arguments, opened at WM_INITDIALOG: the first one is the save file.
    int argc;
    char** argv;
};

extern AppState g_app;

// Sets the state for a new main window: nothing loaded, the Win32 dialogs, no arguments.
void InitAppState(HINSTANCE instance);
