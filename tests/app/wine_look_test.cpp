// The window under Wine looks as it does on Windows: the prefix that the run command and the Wine tests make
// gives the headings a font whose widths fit them, and has the symbol font that the caption buttons are drawn in.
// At every scaling a user may choose (96, 120, 144 and 192 DPI) the window is laid out at that DPI and every
// heading, label and button text fits its control. (Wine draws every program at the prefix's DPI whatever its
// manifest says; that the manifest declares per-monitor awareness, for Windows, is checked with the resources.)
#include <windows.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about_dialog.h"
#include "app_state.h"
#include "resource.h"
#include "window_fixture.h"

namespace
{

struct Labelled {
    HWND control;
    std::string text;
};

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK CollectHeading(HWND child, LPARAM param)
{
    char text[64] = "";
    GetWindowTextA(child, text, sizeof text);
    std::string shown = text;
    if (shown == "クエスト番号" || shown == "クエスト名") ((std::vector<Labelled>*)param)->push_back({child, shown});
    return TRUE;
}

// Every static text and button, with the text it shows.
BOOL CALLBACK CollectLabelled(HWND child, LPARAM param)
{
    std::string kind = ClassOf(child);
    if (kind != "Static" && kind != "Button") return TRUE;
    if (GetWindowLongA(child, GWL_STYLE) & SS_ICON && kind == "Static") return TRUE;
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    if (text[0] != '\0') ((std::vector<Labelled>*)param)->push_back({child, text});
    return TRUE;
}

// The text drawn in the control's own font, within its client area; a button keeps a margin for its frame.
void ExpectFits(const Labelled& labelled, const std::string& where)
{
    HDC dc = GetDC(labelled.control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(labelled.control, WM_GETFONT, 0, 0));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, labelled.text.c_str(), (int)labelled.text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(labelled.control, dc);
    RECT client;
    GetClientRect(labelled.control, &client);
    int frame = ClassOf(labelled.control) == "Button" ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    EXPECT_LE(size.cx + frame, client.right) << where << ": " << labelled.text << " is cut";
    EXPECT_LE(size.cy, client.bottom) << where << ": " << labelled.text << " is cut off below";
}

// The face that the font mapper gives for a request of this face and character set.
std::string FaceGiven(const char* face, BYTE charset)
{
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, font);
    char given[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof given, given);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    DeleteObject(font);
    return given;
}

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kExpectedDpi[] = "SORVANE_EXPECT_DPI";

// The prefix's DPI, which every program started after the change draws at; 0 when none is set.
DWORD LogPixels()
{
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", RRF_RT_REG_DWORD, NULL, &value, &size) != 0)
        return 0;
    return value;
}

bool SetLogPixels(DWORD dpi)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != 0)
        return false;
    LONG done = dpi ? RegSetValueExA(key, "LogPixels", 0, REG_DWORD, (const BYTE*)&dpi, sizeof dpi)
                    : RegDeleteValueA(key, "LogPixels");
    RegCloseKey(key);
    return done == 0 || (dpi == 0 && done == ERROR_FILE_NOT_FOUND);
}

// Runs this test program's own checks of the window's texts in a new process, which draws at the prefix's DPI.
DWORD RunChecksAtPrefixDpi(DWORD dpi)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string line = std::string("\"") + exe + "\" --gtest_filter=MainWindowTest.TextsFitTheirControlsAtThisDpi";
    SetEnvironmentVariableA(kExpectedDpi, std::to_string(dpi).c_str());
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    BOOL started = CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    SetEnvironmentVariableA(kExpectedDpi, NULL);
    if (!started) return 1000;
    DWORD code = 1001;
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

}  // namespace

TEST_F(MainWindowTest, HeadingsShowWholeInTheirControls)
{
    CreateMainWindow();
    std::vector<Labelled> headings;
    EnumChildWindows(window, CollectHeading, (LPARAM)&headings);
    ASSERT_EQ(headings.size(), 4u) << "two headings over each column";
    for (const Labelled& heading : headings) {
        HDC dc = GetDC(heading.control);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(heading.control, WM_GETFONT, 0, 0));
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, heading.text.c_str(), (int)heading.text.size(), &size);
        SelectObject(dc, old);
        ReleaseDC(heading.control, dc);
        RECT client;
        GetClientRect(heading.control, &client);
        EXPECT_LE(size.cx, client.right) << heading.text << " is cut";
    }
}

// Run by the next test in a process of its own at each DPI (SORVANE_EXPECT_DPI); at the prefix's DPI otherwise.
TEST_F(MainWindowTest, TextsFitTheirControlsAtThisDpi)
{
    const char* expected = getenv(kExpectedDpi);
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    if (expected) {
        ASSERT_EQ(dpi, atoi(expected)) << "the process does not draw at the prefix's DPI";
    }

    CreateMainWindow({pathA});
    ExpectNoBoxes("opened");
    // The dialog is laid out in dialog units of its font, which grows with the DPI: 357 units across.
    RECT client;
    GetClientRect(window, &client);
    RECT units = {0, 0, 357, 140};
    MapDialogRect(window, &units);
    EXPECT_EQ(client.right, units.right);
    EXPECT_GE(units.right, MulDiv(357 * 5 / 4, dpi, 96)) << "the window did not grow with the DPI";

    std::vector<Labelled> texts;
    EnumChildWindows(window, CollectLabelled, (LPARAM)&texts);
    EXPECT_EQ(texts.size(), 4u + 6u + 18u) << "headings, slot labels and buttons";
    for (const Labelled& text : texts) ExpectFits(text, "main window at " + std::to_string(dpi) + " DPI");

    HWND about = CreateDialogParamA(g_app.instance, IDD_ABOUT, window, AboutDialogProc, 0);
    ASSERT_TRUE(about != NULL);
    std::vector<Labelled> aboutTexts;
    EnumChildWindows(about, CollectLabelled, (LPARAM)&aboutTexts);
    EXPECT_EQ(aboutTexts.size(), 3u) << "the two lines and OK";
    for (const Labelled& text : aboutTexts) ExpectFits(text, "About box at " + std::to_string(dpi) + " DPI");
    DestroyWindow(about);
}

TEST(WineLookAtEveryDpi, EveryHeadingLabelAndButtonTextFits)
{
    DWORD before = LogPixels();
    for (DWORD dpi : {96u, 120u, 144u, 192u}) {
        ASSERT_TRUE(SetLogPixels(dpi));
        EXPECT_EQ(RunChecksAtPrefixDpi(dpi), 0u) << "at " << dpi << " DPI (the lines above say what)";
    }
    EXPECT_TRUE(SetLogPixels(before));
}

// Wine draws the minimise, maximise and close buttons as the codes "0", "1" and "r" of this font.
TEST(WineFonts, TheCaptionButtonsSymbolFontIsThere) { EXPECT_EQ(FaceGiven("Marlett", SYMBOL_CHARSET), "Marlett"); }
