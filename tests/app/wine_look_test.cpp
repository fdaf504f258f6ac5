// The window under Wine looks as it does on Windows: the prefix that the run command and the Wine tests make
// gives the headings a font whose widths fit them, and has the symbol font that the caption buttons are drawn in.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace
{

struct Heading {
    HWND control;
    std::string text;
};

BOOL CALLBACK CollectHeading(HWND child, LPARAM param)
{
    char text[64] = "";
    GetWindowTextA(child, text, sizeof text);
    std::string shown = text;
    if (shown == "クエスト番号" || shown == "クエスト名") ((std::vector<Heading>*)param)->push_back({child, shown});
    return TRUE;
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

} // namespace

TEST_F(MainWindowTest, HeadingsShowWholeInTheirControls)
{
    CreateMainWindow();
    std::vector<Heading> headings;
    EnumChildWindows(window, CollectHeading, (LPARAM)&headings);
    ASSERT_EQ(headings.size(), 4u) << "two headings over each column";
    for (const Heading& heading : headings) {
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

// Wine draws the minimise, maximise and close buttons as the codes "0", "1" and "r" of this font.
TEST(WineFonts, TheCaptionButtonsSymbolFontIsThere) { EXPECT_EQ(FaceGiven("Marlett", SYMBOL_CHARSET), "Marlett"); }
