// The program's shell: the About box, the ways the program ends, and the message loop with its keys.
#include <string.h>

#include "about_dialog.h"
#include "app_state.h"
#include "main_dialog.h"
#include "message_loop.h"
#include "resource.h"
#include "window_fixture.h"

namespace {

enum CloseWay { kOkButton, kEnterKey, kCloseBox };

// What a timer saw of the About box while its modal loop ran.
struct AboutWatch {
    HWND main;
    CloseWay way;
    bool seen = false;
    bool done = false;
    std::string caption;
    bool ownerEnabledWhileOpen = true;
    bool openAfterEsc = false;
    bool openAfterCancel = false;
    bool closedByWay = false;
    INT_PTR cancelResult = -1;
    POINT boxOrigin = {-1, -1};
    POINT clientOrigin = {-2, -2};
};

AboutWatch* g_watch;

BOOL CALLBACK FindOwnedDialog(HWND candidate, LPARAM found)
{
    char name[32] = "";
    GetClassNameA(candidate, name, sizeof name);
    if (strcmp(name, "#32770") == 0 && GetWindow(candidate, GW_OWNER) == g_watch->main &&
        IsWindowVisible(candidate)) {
        *(HWND*)found = candidate;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the About box's modal loop: keys go through the dialog manager as that loop hands them over.
void CALLBACK WatchAboutBox(HWND, UINT, UINT_PTR, DWORD)
{
    AboutWatch& watch = *g_watch;
    if (watch.done) return;
    HWND box = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, (LPARAM)&box);
    if (!box) return;
    watch.done = true;
    watch.seen = true;
    char caption[128] = "";
    GetWindowTextA(box, caption, sizeof caption);
    watch.caption = caption;
    watch.ownerEnabledWhileOpen = IsWindowEnabled(watch.main) != FALSE;
    // The template's (0, 0) is the owner's client origin, where the box's own client area starts.
    POINT boxOrigin = {0, 0};
    ClientToScreen(box, &boxOrigin);
    watch.boxOrigin = boxOrigin;
    POINT origin = {0, 0};
    ClientToScreen(watch.main, &origin);
    watch.clientOrigin = origin;

    MSG esc = {box, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
    IsDialogMessageA(box, &esc);
    watch.openAfterEsc = IsWindowVisible(box) != FALSE;
    watch.cancelResult = AboutDialogProc(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    watch.openAfterCancel = IsWindowVisible(box) != FALSE;

    switch (watch.way) {
    case kOkButton: SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); break;
    case kEnterKey: {
        MSG enter = {box, WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {0, 0}};
        IsDialogMessageA(box, &enter);
        break;
    }
    case kCloseBox: SendMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
    watch.closedByWay = !IsWindowVisible(box);
    if (!watch.closedByWay) EndDialog(box, 99);  // the test goes on either way
}

}  // namespace

TEST_F(MainWindowTest, AboutBoxIsModalAndClosesWithOkEnterOrItsCloseBoxButNotEsc)
{
    CreateMainWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    const struct {
        CloseWay way;
        const char* what;
    } ways[] = {{kOkButton, "OK button"}, {kEnterKey, "Enter"}, {kCloseBox, "close box"}};
    for (const auto& w : ways) {
        AboutWatch watch;
        watch.main = window;
        watch.way = w.way;
        g_watch = &watch;
        UINT_PTR timer = SetTimer(NULL, 0, 10, WatchAboutBox);
        INT_PTR result = DialogBoxParamA(g_app.instance, IDD_ABOUT, window, AboutDialogProc, 0);
        KillTimer(NULL, timer);
        ASSERT_TRUE(watch.seen) << w.what;
        EXPECT_EQ(result, 1) << w.what;
        EXPECT_EQ(watch.caption, "バージョン情報") << w.what;
        EXPECT_FALSE(watch.ownerEnabledWhileOpen) << w.what << ": not modal";
        EXPECT_TRUE(watch.openAfterEsc) << w.what << ": Esc closed it";
        EXPECT_EQ(watch.cancelResult, FALSE) << w.what;
        EXPECT_TRUE(watch.openAfterCancel) << w.what << ": IDCANCEL closed it";
        EXPECT_TRUE(watch.closedByWay) << w.what;
        EXPECT_EQ(watch.boxOrigin.x, watch.clientOrigin.x) << w.what;
        EXPECT_EQ(watch.boxOrigin.y, watch.clientOrigin.y) << w.what;
        EXPECT_TRUE(IsWindowEnabled(window)) << w.what;
    }

    // The menu item shows the same box, owned by the main window, and gives TRUE.
    AboutWatch watch;
    watch.main = window;
    watch.way = kOkButton;
    g_watch = &watch;
    UINT_PTR timer = SetTimer(NULL, 0, 10, WatchAboutBox);
    EXPECT_EQ(Command(IDM_ABOUT), TRUE);
    KillTimer(NULL, timer);
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(watch.caption, "バージョン情報");
    EXPECT_TRUE(watch.closedByWay);
    ExpectNoBoxes("About");
}

TEST_F(MainWindowTest, CloseAndExitDestroyTheWindowAndQuitWithZero)
{
    for (UINT way : {0u, 1u}) {
        CreateMainWindow({pathA});
        INT_PTR result = way == 0 ? MainDialogProc(window, WM_CLOSE, 0, 0) : Command(IDM_EXIT);
        EXPECT_EQ(result, TRUE) << way;
        EXPECT_FALSE(IsWindow(window)) << way;
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << way;
        EXPECT_EQ(message.wParam, 0u) << way;
        window = NULL;
    }
}

// Through the message loop: the close box (and Alt+F4) arrive as SC_CLOSE, 終了 as its command.
TEST_F(MainWindowTest, MessageLoopEndsWithZeroWhenTheWindowCloses)
{
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(NULL), IDR_ACCEL);
    ASSERT_TRUE(accelerators != NULL);
    const struct {
        UINT message;
        WPARAM wParam;
    } closes[] = {{WM_SYSCOMMAND, SC_CLOSE}, {WM_COMMAND, IDM_EXIT}, {WM_CLOSE, 0}};
    for (const auto& close : closes) {
        CreateMainWindow({pathA});
        ShowWindow(window, SW_SHOWNORMAL);
        PostMessageA(window, close.message, close.wParam, 0);
        EXPECT_EQ(RunMessageLoop(window, accelerators), 0u) << close.message;
        EXPECT_FALSE(IsWindow(window)) << close.message;
        window = NULL;
    }
}

// Keys through the loop as the keyboard would send them, with Ctrl held in the thread's key state.
class KeyTest : public MainWindowTest {
protected:
    void HoldControl(bool down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        keys[VK_LCONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    void TearDown() override
    {
        HoldControl(false);
        MainWindowTest::TearDown();
    }
    // Posts the key to the control with the focus, then runs the loop until the window has closed.
    void PressKeyThroughLoop(UINT key, HACCEL accelerators)
    {
        HWND target = GetFocus() ? GetFocus() : window;
        PostMessageA(target, WM_KEYDOWN, key, 1);
        PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
        EXPECT_EQ(RunMessageLoop(window, accelerators), 0u);
        window = NULL;
    }
};

TEST_F(KeyTest, CtrlUUpdatesOnlyOnceAFileIsLoadedAndCtrlOOpens)
{
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(NULL), IDR_ACCEL);
    ASSERT_TRUE(accelerators != NULL);

    // Gray before a file: Ctrl+U gives no command, so no 0x0B00 for the empty path.
    CreateMainWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    HoldControl(true);
    PressKeyThroughLoop('U', accelerators);
    HoldControl(false);
    ExpectNoBoxes("Ctrl+U before a file");

    CreateMainWindow({pathA});
    ShowWindow(window, SW_SHOWNORMAL);
    Bytes save = saveA;
    ChangeSlotOnDisk(pathA, &save, 3, 333, u8"外で変更");
    HoldControl(true);
    PressKeyThroughLoop('U', accelerators);
    HoldControl(false);
    ExpectNoBoxes("Ctrl+U");
    EXPECT_EQ(g_app.table.slots[2].number, 333) << "Ctrl+U did not re-read the save file";

    CreateMainWindow({pathA});
    ShowWindow(window, SW_SHOWNORMAL);
    QueueCancel(&g_fake);
    HoldControl(true);
    PressKeyThroughLoop('O', accelerators);
    HoldControl(false);
    ASSERT_EQ(g_fake.dialogs.size(), 1u) << "Ctrl+O did not open the dialog";
    EXPECT_EQ(g_fake.dialogs[0].title, "セーブデータを開く");
}

HWND g_focusAfterKeys;

// A timer comes only once the queue is empty, so after the keys posted before it.
void CALLBACK RecordFocusAndExit(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    g_focusAfterKeys = GetFocus();
    PostMessageA(g_app.ui.owner ? (HWND)g_app.ui.owner : NULL, WM_COMMAND, IDM_EXIT, 0);
}

TEST_F(KeyTest, TabDoesNotMoveTheFocus)
{
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(NULL), IDR_ACCEL);
    ASSERT_TRUE(accelerators != NULL);
    CreateMainWindow({pathA});
    ShowWindow(window, SW_SHOWNORMAL);
    HWND first = GetDlgItem(window, IDC_SLOT1_NAME);
    ASSERT_EQ(GetFocus(), first) << "the name box of slot 1 should have the focus";
    PostMessageA(first, WM_KEYDOWN, VK_TAB, 1);
    PostMessageA(first, WM_KEYUP, VK_TAB, 0xC0000001);
    g_focusAfterKeys = NULL;
    SetTimer(NULL, 0, 10, RecordFocusAndExit);
    EXPECT_EQ(RunMessageLoop(window, accelerators), 0u);
    window = NULL;
    EXPECT_EQ(g_focusAfterKeys, first);
}
