// The program's message loop.
#pragma once

#include <windows.h>

// Polls the queue, sleeping 10 ms whenever it is empty, until WM_QUIT or a failing GetMessageA (error
// 0x01000000). Keys go through the accelerators first; the dialog manager's keys are not used. Gives the wParam
// of the last message retrieved.
WPARAM RunMessageLoop(HWND mainWindow, HACCEL accelerators);
