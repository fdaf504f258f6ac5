// The main window's dialog procedure: it hands each message to one named procedure.
#pragma once

#include <windows.h>

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the main window from "DLGMAIN", not yet shown; its WM_INITDIALOG opens the command line's save file. It
// is a wide (Unicode) window, so that a caption that code page 932 cannot spell is kept and drawn in full; every
// text the program gives it is still code page 932, through the "A" forms.
HWND MakeMainWindow(HINSTANCE instance);
