// Runs the real Sorvane.exe as its own process and watches it from outside, as a user's second program would:
// find its window, read its caption and boxes, answer its boxes and dialogs, close it and take its exit code.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "save_layout.h"
#include "temp_dir.h"
#include "window_watch.h"

static std::string g_exePath;

namespace {

const uint16_t kNumbers[kSlotCount] = {11, 22, 333, 4444, 55555, 65535};
const char* const kUtf8Names[kSlotCount] = {u8"雪山の試練", u8"abc", u8"ｱｲｳ", u8"α線", u8"", u8"古塔"};
const char* const kShownNames[kSlotCount] = {"雪山の試練", "abc", "ｱｲｳ", "α線", "", "古塔"};

class BlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        Bytes save = PatternSave();
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, kNumbers[slot - 1], kUtf8Names[slot - 1]);
        savePath = JoinPath(dir, "demo.bin");
        ASSERT_TRUE(WriteFileBytes(savePath, save));
        otherPath = JoinPath(dir, "other.bin");
        ASSERT_TRUE(WriteFileBytes(otherPath, PatternSave()));
        Bytes encrypted = PatternSave();
        encrypted.resize(kEncryptedSaveSize);
        encryptedPath = JoinPath(dir, "encrypted.bin");
        ASSERT_TRUE(WriteFileBytes(encryptedPath, encrypted));
    }

    void TearDown() override
    {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        RemoveTree(dir);
    }

    void Start(const std::string& argument) { ASSERT_TRUE(StartProgram(g_exePath, argument, &process)) << argument; }

    // Ends by the way given and gives the exit code.
    DWORD EndAndWait(HWND main, UINT message, WPARAM wParam)
    {
        PostMessageA(main, message, wParam, 0);
        EXPECT_EQ(WaitForSingleObject(process.hProcess, kPatienceMs), WAIT_OBJECT_0) << "the program did not end";
        DWORD code = 12345;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    void ExpectBoxes(HWND main, bool filled, const char* where)
    {
        for (int row = 0; row < kSlotCount; row++) {
            std::string number = filled ? std::to_string(kNumbers[row]) : "";
            std::string name = filled ? kShownNames[row] : "";
            EXPECT_EQ(WindowText(GetDlgItem(main, kSlotNumberBoxes[row])), number) << where << ", slot " << row + 1;
            EXPECT_EQ(WindowText(GetDlgItem(main, kSlotNameBoxes[row])), name) << where << ", slot " << row + 1;
        }
    }

    std::string dir, savePath, otherPath, encryptedPath;
    PROCESS_INFORMATION process = {};
};

TEST_F(BlackBoxTest, ShowsTheSaveFileNamedOnTheCommandLineAndEndsWithZero)
{
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
    } ends[] = {
        {"WM_CLOSE", WM_CLOSE, 0},
        {"close box", WM_SYSCOMMAND, SC_CLOSE},
        {"終了", WM_COMMAND, IDM_EXIT},
    };
    for (const auto& end : ends) {
        Start(savePath);
        HWND main = WaitForWindow(process.dwProcessId, "Sorvane");
        ASSERT_TRUE(main != NULL) << end.what << ": no window";
        EXPECT_EQ(WindowText(main), "Sorvane - demo.bin") << end.what;
        ExpectBoxes(main, true, end.what);
        EXPECT_EQ(EndAndWait(main, end.message, end.wParam), 0u) << end.what;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        process = PROCESS_INFORMATION{};
    }
}

TEST_F(BlackBoxTest, StartsEmptyWithoutAnArgument)
{
    Start("");
    HWND main = WaitForWindow(process.dwProcessId, "Sorvane");
    ASSERT_TRUE(main != NULL);
    EXPECT_EQ(WindowText(main), "Sorvane");
    ExpectBoxes(main, false, "no argument");
    EXPECT_EQ(EndAndWait(main, WM_CLOSE, 0), 0u);
}

// The refusal's box comes while the window is still being made, before it is shown.
TEST_F(BlackBoxTest, EncryptedSaveOnTheCommandLineShowsItsBoxThenAnEmptyWindow)
{
    Start(encryptedPath);
    HWND box = WaitForWindow(process.dwProcessId, "File Open Error!");
    ASSERT_TRUE(box != NULL) << "no error box";
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)),
              "ErrorCode 0x00000200\n\n暗号化されたセーブデータには対応していません。");
    EXPECT_TRUE(GetDlgItem(box, IDOK) != NULL);
    EXPECT_TRUE(GetDlgItem(box, IDCANCEL) == NULL);
    HWND owner = GetWindow(box, GW_OWNER);
    ASSERT_TRUE(owner != NULL) << "the box has no owner";
    EXPECT_EQ(WindowText(owner), "Sorvane");
    EXPECT_FALSE(IsWindowVisible(owner)) << "the window was shown before the box";

    PostMessageA(box, WM_COMMAND, IDOK, 0);
    HWND main = WaitForWindow(process.dwProcessId, "Sorvane");
    ASSERT_TRUE(main != NULL);
    EXPECT_EQ(main, owner);
    EXPECT_EQ(WindowText(main), "Sorvane");
    ExpectBoxes(main, false, "after the refusal");
    EXPECT_EQ(EndAndWait(main, WM_CLOSE, 0), 0u);
}

// The platform's own Open dialog, filled in and confirmed from outside.
TEST_F(BlackBoxTest, OpenCommandUsesThePlatformDialog)
{
    Start(otherPath);
    HWND main = WaitForWindow(process.dwProcessId, "Sorvane");
    ASSERT_TRUE(main != NULL);
    ASSERT_EQ(WindowText(main), "Sorvane - other.bin");

    PostMessageA(main, WM_COMMAND, IDM_OPEN, 0);
    HWND dialog = WaitForWindow(process.dwProcessId, "セーブデータを開く");
    ASSERT_TRUE(dialog != NULL) << "no Open dialog";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
    HWND nameField = GetDlgItem(dialog, 1148);
    ASSERT_TRUE(nameField != NULL);
    SendMessageA(nameField, WM_SETTEXT, 0, (LPARAM)savePath.c_str());
    // The Open button is the dialog's Button with identifier 1; the toolbar and the list share the number.
    HWND open = NULL;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == IDOK && WindowClass(child) == "Button") open = child;
    ASSERT_TRUE(open != NULL) << "no Open button";
    PostMessageA(open, BM_CLICK, 0, 0);

    DWORD start = GetTickCount();
    while (WindowText(main) != "Sorvane - demo.bin" && GetTickCount() - start < kPatienceMs) Sleep(50);
    EXPECT_EQ(WindowText(main), "Sorvane - demo.bin");
    ExpectBoxes(main, true, "opened through the dialog");
    EXPECT_EQ(EndAndWait(main, WM_CLOSE, 0), 0u);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: app_blackbox_test SORVANE.EXE\n");
        return 2;
    }
    g_exePath = argv[1];
    return RUN_ALL_TESTS();
}
