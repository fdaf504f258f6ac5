// The message loop. It never calls IsDialogMessageA: Tab, Enter and Esc do nothing in the main window, and only
// the accelerators and menu keys work.
#include "message_loop.h"

#include "app_state.h"
#include "messages.h"

enum { kIdlePollMilliseconds = 10 };

WPARAM RunMessageLoop(HWND mainWindow, HACCEL accelerators)
{
    MSG message = {};
    for (;;) {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE)) {
            Sleep(kIdlePollMilliseconds);
            continue;
        }
        BOOL got = GetMessageA(&message, NULL, 0, 0);
        if (got == 0) break;
        if (got == -1) {
            ReportError(&g_app.ui, kErrorMessageLoop, kSentenceErrorOccurred, kCaptionError);
            break;
        }
        if (!TranslateAcceleratorA(mainWindow, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return message.wParam;
}
