// The floor of the window's start, for scripts/bench-start-wine.sh: the same resources (dialog, menu,
// accelerators, icon, manifest with its window settings), the file dialogs' library (comdlg32, whose GetFileTitle
// a command-line open needs for the caption), the six slots filled with fixed texts and the same message loop, but
// no file work at all. Built once more with FLOOR_USER32_ONLY, without comdlg32, to show what loading it costs.
// Wine's comdlg32 imports shell32 itself, so there both the floor and the program load the shell's library.
#include <windows.h>
#ifndef FLOOR_USER32_ONLY
#include <commdlg.h>
#endif

#include "resource.h"

static const int kNumberBoxes[6] = {
    IDC_SLOT1_NUMBER, IDC_SLOT2_NUMBER, IDC_SLOT3_NUMBER, IDC_SLOT4_NUMBER, IDC_SLOT5_NUMBER, IDC_SLOT6_NUMBER,
};
static const int kNameBoxes[6] = {
    IDC_SLOT1_NAME, IDC_SLOT2_NAME, IDC_SLOT3_NAME, IDC_SLOT4_NAME, IDC_SLOT5_NAME, IDC_SLOT6_NAME,
};
static const char* const kNumbers[6] = {"101", "102", "103", "104", "105", "106"};
static const char* const kNames[6] = {"雪山の試練", "古塔の主", "密林の狩り", "砂漠の影", "火山の王", "沼地の毒"};

static INT_PTR CALLBACK FloorDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: {
        GetMenu(window);
        HANDLE icon = LoadImageA(GetModuleHandleA(NULL), IDI_MAIN, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
        SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)icon);
        for (int row = 0; row < 6; row++) {
            SetDlgItemTextA(window, kNumberBoxes[row], kNumbers[row]);
            SetDlgItemTextA(window, kNameBoxes[row], kNames[row]);
        }
        SetWindowTextA(window, "Sorvane - demo.bin");
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    case WM_COMMAND:
#ifndef FLOOR_USER32_ONLY
        // The Open command's dialog, so that the floor carries the same libraries; never used by the benchmark.
        if (LOWORD(wParam) == IDM_OPEN) {
            wchar_t path[MAX_PATH] = L"";
            OPENFILENAMEW block = {};
            block.lStructSize = sizeof block;
            block.hwndOwner = window;
            block.lpstrFile = path;
            block.nMaxFile = MAX_PATH;
            GetOpenFileNameW(&block);
        }
#endif
        return TRUE;
    default:
        return FALSE;
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    (void)show;
    HACCEL accelerators = LoadAcceleratorsA(instance, IDR_ACCEL);
    if (!accelerators) return 0;
    HWND window = CreateDialogParamA(instance, IDD_MAIN, NULL, FloorDialogProc, 0);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message = {};
    for (;;) {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE)) {
            Sleep(10);
            continue;
        }
        if (GetMessageA(&message, NULL, 0, 0) <= 0) break;
        if (!TranslateAcceleratorA(window, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return (int)message.wParam;
}
