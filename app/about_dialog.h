// The About box: modal to the main window, closed by OK, Enter or its close box but not by Esc.
#pragma once

#include <windows.h>

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the About box over owner until it is closed; gives TRUE.
BOOL ShowAboutBox(HWND owner);
