// The About box.
#include "about_dialog.h"

#include "app_state.h"
#include "resource.h"

// IDCANCEL is left alone on purpose, so that Esc does not close the box.
INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        EndDialog(window, 1);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK) return FALSE;
        EndDialog(window, 1);
        return TRUE;
    default: return FALSE;
    }
}

BOOL ShowAboutBox(HWND owner)
{
    DialogBoxParamA(g_app.instance, IDD_ABOUT, owner, AboutDialogProc, 0);
    return TRUE;
}
