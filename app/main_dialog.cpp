// The main window: one flat dispatch, one procedure per message or command.
#include "main_dialog.h"

#include <string.h>

#include "about_dialog.h"
#include "app_state.h"
#include "open_save.h"
#include "resource.h"
#include "slot_commands.h"

// Gives FALSE when the command-line open showed an error box.
static BOOL InitMainDialog(HWND window)
{
    memset(&g_app.openDialog, 0, sizeof g_app.openDialog);
    g_app.menu = GetMenu(window);
    // The callbacks must be set before the command line is opened below, since that open already
    // reports its errors through g_app.ui.
    g_app.initUi(&g_app.ui, window);
    HANDLE icon = LoadImageA(g_app.instance, IDI_MAIN, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    // This becomes the answer to WM_INITDIALOG, where it only settles the focus: TRUE lets the
    // dialog manager place it. FALSE does not stop the window from being made, so a refused file
    // still leaves a usable, empty window.
    return OpenFromCommandLine(window, g_app.argc, g_app.argv);
}

static BOOL CloseMainWindow(HWND window)
{
    // WM_DESTROY arrives inside this call, so EndProgram has posted the quit message before it
    // returns.
    DestroyWindow(window);
    return TRUE;
}

static BOOL EndProgram()
{
    // RunMessageLoop ends on this message and gives its 0 as the exit code.
    PostQuitMessage(0);
    return TRUE;
}

static BOOL RunCommand(HWND window, WORD command)
{
    switch (command) {
    case IDM_EXIT: return CloseMainWindow(window);
    case IDM_OPEN: return OpenFromDialog(window);
    case IDM_ABOUT: return ShowAboutBox(window);
    // Besides the menu, RereadSaveFile sends this command after a write or a clear.
    case IDM_UPDATE: return UpdateSlots(window);
    default: return PressSlotButton(window, command);
    }
}

HWND MakeMainWindow(HINSTANCE instance)
{
    return CreateDialogParamW(instance, L"DLGMAIN", NULL, MainDialogProc, 0);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: return InitMainDialog(window);
    case WM_CLOSE: return CloseMainWindow(window);
    case WM_DESTROY: return EndProgram();
    // Only the identifier counts, whatever the notification.
    case WM_COMMAND: return RunCommand(window, LOWORD(wParam));
    case WM_DROPFILES: return OpenDroppedFile(window, (HDROP)wParam);
    // The Update item is set each time a menu is about to be used, so nothing that loads a file
    // has to touch it.
    case WM_INITMENU: return ShowMenuState(window);
    default: return FALSE;
    }
}
