// Watching the real Sorvane.exe from another process, as a user's second program would: start it, find its
// windows and read their texts.
#pragma once

#include <windows.h>

#include <string>

#include "resource.h"

// The six slots' number and name boxes of the main window, slot 1 first.
const int kSlotNumberBoxes[6] = {
    IDC_SLOT1_NUMBER, IDC_SLOT2_NUMBER, IDC_SLOT3_NUMBER, IDC_SLOT4_NUMBER, IDC_SLOT5_NUMBER, IDC_SLOT6_NUMBER,
};
const int kSlotNameBoxes[6] = {
    IDC_SLOT1_NAME, IDC_SLOT2_NAME, IDC_SLOT3_NAME, IDC_SLOT4_NAME, IDC_SLOT5_NAME, IDC_SLOT6_NAME,
};

// Not a measure of speed: only how long to wait for a window or an exit before giving up on it.
const DWORD kPatienceMs = 60000;

// The window's text (code page 932 bytes, as the window holds them); empty when it does not answer.
std::string WindowText(HWND window);
std::string WindowClass(HWND window);

// The window's text as it keeps and draws it, in UTF-16: a caption set in full through the wide form, which a
// code page window's WM_GETTEXT would give in its best-fit spelling.
std::wstring StoredWindowText(HWND window);

// Starts exe with one argument (none when empty); gives 1 with process filled when it started.
int StartProgram(const std::string& exe, const std::string& argument, PROCESS_INFORMATION* process);
// The same through the wide command line, with an argument that code page 932 need not spell.
int StartProgramWide(const std::string& exe, const std::wstring& argument, PROCESS_INFORMATION* process);

// The process's dialog window whose caption starts so, if it is there now (its text is asked only once the rest
// matches); NULL when it is not.
HWND FindProcessWindow(DWORD process, const char* captionStart, bool mustBeVisible = true);
// The same once it is there; NULL when it never comes.
HWND WaitForWindow(DWORD process, const char* captionStart, bool mustBeVisible = true);
