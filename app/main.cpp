// Sorvane's entry point: the accelerators, the main window (which opens the command line's save file while it
// is created), then the message loop until the window is gone.
#include <windows.h>
#include <stdlib.h>

#include "app_state.h"
#include "main_dialog.h"
#include "message_loop.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    // The save file comes from the runtime's argument vector, and the window is always shown normally.
    (void)previous;
    (void)commandLine;
    (void)show;
    InitAppState(instance);
    g_app.argc = __argc;
    g_app.argv = __argv;

    HACCEL accelerators = LoadAcceleratorsA(instance, IDR_ACCEL);
    if (!accelerators) return 0;
    HWND mainWindow = CreateDialogParamA(instance, IDD_MAIN, NULL, MainDialogProc, 0);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    return (int)RunMessageLoop(mainWindow, accelerators);
}
