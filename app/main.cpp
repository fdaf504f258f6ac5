// Sorvane's entry point: the code page notice where the system did not give code page 932, the accelerators,
// the main window (which opens the command line's save file while it is created), then the message loop until
// the window is gone.
#include <windows.h>

#include "app_state.h"
#include "code_page_notice.h"
#include "main_dialog.h"
#include "message_loop.h"
#include "platform/command_line_win32.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    // The save file comes from the wide command line, and the window is always shown normally.
    (void)previous;
    (void)commandLine;
    (void)show;
    ShowCodePageNoticeWhereNeeded();
    InitAppState(instance);
    TakeWideCommandLine(&g_app.argc, &g_app.argv);

    HACCEL accelerators = LoadAcceleratorsA(instance, IDR_ACCEL);
    if (!accelerators) return 0;
    HWND mainWindow = MakeMainWindow(instance);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    return (int)RunMessageLoop(mainWindow, accelerators);
}
