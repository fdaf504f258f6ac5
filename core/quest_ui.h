// How the core asks the user and reports to the user. Each front end (the window, the command line, the tests)
// fills one QuestUi; the core itself never shows anything.
#pragma once

#include <stdint.h>

#include "save_layout.h"

// Flags of a file dialog; the values are the platform's OFN_ flags, so the window passes them through unchanged.
enum {
    kDialogOverwritePrompt = 0x00000002,
    kDialogHideReadOnly = 0x00000004,
    kDialogFileMustExist = 0x00001000,
};

enum FileDialogKind {
    kOpenFileDialog,  // choose an existing file to read
    kSaveFileDialog,  // choose a file to write
};

struct FileDialogRequest {
    FileDialogKind kind;
    const char* title;
    const char* filter;  // description and pattern pairs, ended by an empty string: "A\0*.a\0"
    const char* defaultExtension;
    uint32_t flags;
    char* path;           // kPathBufferSize bytes: the dialog starts from it and leaves the choice in it
    char* fileTitle;      // kFileTitleBufferSize bytes: the chosen file's name without its folder
    void* platformBlock;  // a parameter block the front end keeps across uses, or null for a fresh one each time
};

struct QuestUi {
    void* owner;    // the window that owns every dialog and box (an HWND on Windows)
    void* context;  // the implementation's own data

    // Shows the file dialog; gives 1 when a file was chosen (its path then in request->path), 0 when cancelled.
    int (*chooseFile)(const QuestUi* ui, FileDialogRequest* request);
    // Asks a Yes/No question with the information icon; gives 0 only when the answer is No.
    int (*askYesNo)(const QuestUi* ui, const char* text, const char* caption);
    // Shows an error box with only OK and the error icon.
    void (*showError)(const QuestUi* ui, const char* text, const char* caption);

    // The quest file dialogs' own buffers: kept for the whole run so each dialog opens on its last choice.
    char exportPath[kPathBufferSize];
    char exportTitle[kFileTitleBufferSize];
    char importPath[kPathBufferSize];
    char importTitle[kFileTitleBufferSize];
};
