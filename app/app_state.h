// Everything the window keeps for the whole run, in one place.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "quest_ui.h"
#include "save/slot_table.h"

struct AppState {
    HINSTANCE instance;  // every resource is loaded from it
    HMENU menu;          // the main window's menu, kept at WM_INITDIALOG for the Update item's state
    SlotTable table;     // the current save file and its six slots
    QuestUi ui;          // dialogs and boxes owned by the main window

    // How ui is filled at WM_INITDIALOG: the Win32 dialogs, or a test's scripted ones.
    void (*initUi)(QuestUi* ui, void* owner);

    // The save file Open dialog's block (the wide form): zeroed once, so what the dialog writes back lasts
    // between uses.
    OPENFILENAMEW openDialog;
    // The current file's name as the caption shows it: code page 932 when that spells it, else "" and the name
    // in UTF-16 in wideFileTitle (which is "" otherwise).
    char fileTitle[kFileTitleBufferSize];
    wchar_t wideFileTitle[kFileTitleBufferSize];
    // The current save path and title while the Open dialog's choice is tried, put back when it is refused.
    char previousPath[kPathBufferSize];
    char previousTitle[kFileTitleBufferSize];
    wchar_t previousWideTitle[kFileTitleBufferSize];

    // The program's arguments in UTF-8, opened at WM_INITDIALOG: the first one is the save file.
    int argc;
    char** argv;
};

extern AppState g_app;

// Sets the state for a new main window: nothing loaded, the Win32 dialogs, no arguments.
void InitAppState(HINSTANCE instance);
