// Runs the real Sorvane.exe as its own process and watches it from outside, as a user's second program would:
// find its window, read its caption and boxes, answer its boxes and dialogs, close it and take its exit code.
#include <windows.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "save/save_layout.h"
#include "temp_dir.h"
#include "wide_files_win32.h"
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
    // Given in the wide form: Wine draws a code page box's text in the system's code page, not the program's.
    EXPECT_TRUE(IsWindowUnicode(GetDlgItem(box, 0xFFFF))) << "the box's text is drawn through a code page";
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

std::wstring WideOf(const std::string& text, UINT codePage)
{
    int units = MultiByteToWideChar(codePage, 0, text.c_str(), -1, NULL, 0);
    std::wstring wide((size_t)units, L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, &wide[0], units);
    wide.resize((size_t)units - 1);
    return wide;
}


// Waits until the file holds what it should; gives whether it came to.
bool WaitForContent(const std::wstring& path, const Bytes& expected)
{
    DWORD start = GetTickCount();
    while (ReadWide(path) != expected && GetTickCount() - start < kPatienceMs) Sleep(50);
    return ReadWide(path) == expected;
}

bool WaitForCaption(HWND main, const std::wstring& caption)
{
    DWORD start = GetTickCount();
    while (StoredWindowText(main) != caption && GetTickCount() - start < kPatienceMs) Sleep(50);
    return StoredWindowText(main) == caption;
}

// Types path into the platform's file dialog of that caption and presses its Open or Save button.
void ChooseInDialog(DWORD process, HWND main, const char* caption, const std::wstring& path)
{
    HWND dialog = WaitForWindow(process, caption);
    ASSERT_TRUE(dialog != NULL) << "no dialog " << caption;
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
    HWND nameField = GetDlgItem(dialog, 1148);
    ASSERT_TRUE(nameField != NULL);
    SendMessageW(nameField, WM_SETTEXT, 0, (LPARAM)path.c_str());
    HWND button = NULL;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == IDOK && WindowClass(child) == "Button") button = child;
    ASSERT_TRUE(button != NULL) << "no Open or Save button";
    PostMessageA(button, BM_CLICK, 0, 0);
}

// Names that code page 932 cannot spell, each beside the look-alike that its best-fit spelling would reach,
// through the real program's wide command line and the platform's own file dialogs.
TEST_F(BlackBoxTest, NamesCodePage932CannotSpellReachTheFileNamed)
{
    std::wstring folder = WideOf(dir, CP_ACP) + L"\\";
    Bytes save;
    ASSERT_TRUE(ReadFileBytes(savePath, &save));
    const std::wstring named = folder + L"Crème brûlée.bin", namedDecoy = folder + L"Creme brulee.bin";
    const std::wstring hangul = folder + L"세이브 🍮.bin";
    const std::wstring quest = folder + L"Quête ü.que", questDecoy = folder + L"Quete u.que";
    const Bytes decoy = PatternSave();
    const Bytes questDecoyImage = PatternQuest(41, 999, u8"偽物");
    ASSERT_TRUE(WriteWide(named, save));
    ASSERT_TRUE(WriteWide(namedDecoy, decoy));
    ASSERT_TRUE(WriteWide(hangul, save));
    ASSERT_TRUE(WriteWide(questDecoy, questDecoyImage));
    const std::wstring newQuest = folder + L"퀘스트 🍮.que";
    const Bytes newQuestImage = PatternQuest(42, 777, u8"新しい依頼");
    ASSERT_TRUE(WriteWide(newQuest, newQuestImage));

    ASSERT_TRUE(StartProgramWide(g_exePath, named, &process));
    HWND main = WaitForWindow(process.dwProcessId, "Sorvane");
    ASSERT_TRUE(main != NULL);
    // Outside the checks' macros, which would spell their text in code page 932.
    const std::wstring namedCaption = L"Sorvane - Crème brûlée.bin", hangulCaption = L"Sorvane - 세이브 🍮.bin";
    EXPECT_TRUE(StoredWindowText(main) == namedCaption) << WindowText(main);
    ExpectBoxes(main, true, "command line");

    PostMessageA(main, WM_COMMAND, IDM_OPEN, 0);
    ChooseInDialog(process.dwProcessId, main, "セーブデータを開く", hangul);
    EXPECT_TRUE(WaitForCaption(main, hangulCaption)) << WindowText(main);
    ExpectBoxes(main, true, "opened through the dialog");

    // 保存 of slot 1 into a quest file whose look-alike already exists: the named one is made.
    PostMessageA(main, WM_COMMAND, IDC_SLOT1_SAVE, 0);
    ChooseInDialog(process.dwProcessId, main, "名前を付けて保存", quest);
    EXPECT_TRUE(WaitForContent(quest, SlotImage(save, 1))) << "the export did not make the file named";

    // 書き込み of a quest file named in Hangul into slot 2 of the Hangul save.
    PostMessageA(main, WM_COMMAND, IDC_SLOT2_WRITE, 0);
    ChooseInDialog(process.dwProcessId, main, "クエストデータを開く", newQuest);
    HWND question = WaitForWindow(process.dwProcessId, "確認");
    ASSERT_TRUE(question != NULL) << "no question";
    PostMessageA(question, WM_COMMAND, IDYES, 0);
    Bytes written = save;
    memcpy(&written[SlotStart(2)], newQuestImage.data(), kSlotSize);
    EXPECT_TRUE(WaitForContent(hangul, written)) << "the write did not reach the save named";
    DWORD start = GetTickCount();
    while (WindowText(GetDlgItem(main, kSlotNumberBoxes[1])) != "777" && GetTickCount() - start < kPatienceMs)
        Sleep(50);
    EXPECT_EQ(WindowText(GetDlgItem(main, kSlotNumberBoxes[1])), "777") << "slot 2 after the write";

    EXPECT_EQ(EndAndWait(main, WM_CLOSE, 0), 0u);
    EXPECT_TRUE(ReadWide(named) == save);
    EXPECT_TRUE(ReadWide(namedDecoy) == decoy) << "the look-alike save was written";
    EXPECT_TRUE(ReadWide(questDecoy) == questDecoyImage) << "the look-alike quest file was written";
    EXPECT_EQ(GetFileAttributesW((folder + L"Creme brulee.bin.bak").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The ways a player can end the question box of 書き込み or 削除. Only Yes may change the save.
enum class Answer { kYes, kNo, kEscape, kCloseMessage, kCloseBox };

struct QuestionCase {
    const char* what;
    bool write;  // 書き込み of slot 2, else 削除 of slot 1
    Answer answer;
};

void AnswerQuestion(HWND question, Answer answer)
{
    switch (answer) {
    case Answer::kYes: PostMessageA(GetDlgItem(question, IDYES), BM_CLICK, 0, 0); break;
    case Answer::kNo: PostMessageA(GetDlgItem(question, IDNO), BM_CLICK, 0, 0); break;
    case Answer::kEscape:
        // The key as the box's focused button receives it; the box's own loop turns it into its cancel.
        PostMessageA(GetDlgItem(question, IDYES), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(GetDlgItem(question, IDYES), WM_KEYUP, VK_ESCAPE, 0xC0010001);
        break;
    case Answer::kCloseMessage: PostMessageA(question, WM_CLOSE, 0, 0); break;
    case Answer::kCloseBox: PostMessageA(question, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
}

// Escape, WM_CLOSE and the close box on either question leave the save byte for byte as it was, and no .bak;
// Yes writes. Slot 3 is changed on disk by another program while the window is open: after a press of 書き込み
// the window re-reads the save whatever the answer, after a 削除 only when it cleared.
TEST_F(BlackBoxTest, OnlyYesToAQuestionChangesTheSave)
{
    const QuestionCase cases[] = {
        {"書き込み, Yes", true, Answer::kYes},
        {"書き込み, No", true, Answer::kNo},
        {"書き込み, Escape", true, Answer::kEscape},
        {"書き込み, WM_CLOSE", true, Answer::kCloseMessage},
        {"書き込み, close box", true, Answer::kCloseBox},
        {"削除, Yes", false, Answer::kYes},
        {"削除, No", false, Answer::kNo},
        {"削除, Escape", false, Answer::kEscape},
        {"削除, WM_CLOSE", false, Answer::kCloseMessage},
        {"削除, close box", false, Answer::kCloseBox},
    };
    Bytes original;
    ASSERT_TRUE(ReadFileBytes(savePath, &original));
    Bytes changed = original;
    PutSlotQuest(&changed, 3, 3003, u8"外で変えた依頼");
    const std::string questPath = JoinPath(dir, "in.que");
    const Bytes quest = PatternQuest(7, 777, u8"新しい依頼");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    const std::wstring wideQuest = WideOf(questPath, CP_ACP);
    const std::string backupPath = savePath + ".bak";

    for (const QuestionCase& c : cases) {
        ASSERT_TRUE(WriteFileBytes(savePath, original)) << c.what;
        DeleteFileA(backupPath.c_str());
        Start(savePath);
        HWND main = WaitForWindow(process.dwProcessId, "Sorvane - demo.bin");
        ASSERT_TRUE(main != NULL) << c.what << ": no window";
        ASSERT_TRUE(WriteFileBytes(savePath, changed)) << c.what;

        PostMessageA(main, WM_COMMAND, c.write ? IDC_SLOT2_WRITE : IDC_SLOT1_DELETE, 0);
        if (c.write) ChooseInDialog(process.dwProcessId, main, "クエストデータを開く", wideQuest);
        HWND question = WaitForWindow(process.dwProcessId, c.write ? "確認" : "削除");
        ASSERT_TRUE(question != NULL) << c.what << ": no question";
        EXPECT_EQ(GetWindow(question, GW_OWNER), main) << c.what;
        AnswerQuestion(question, c.answer);
        DWORD start = GetTickCount();
        while (IsWindow(question) && GetTickCount() - start < kPatienceMs) Sleep(20);
        ASSERT_FALSE(IsWindow(question)) << c.what << ": the question stayed";
        // Answered once the window takes messages again: the press has run to its end.
        DWORD_PTR ignored;
        ASSERT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &ignored)) << c.what;

        bool yes = c.answer == Answer::kYes;
        bool reread = c.write || yes;
        EXPECT_EQ(WindowText(GetDlgItem(main, kSlotNumberBoxes[2])), reread ? "3003" : std::to_string(kNumbers[2]))
            << c.what << ": slot 3 " << (reread ? "not re-read" : "re-read");
        int row = c.write ? 1 : 0;
        std::string shown = !yes ? std::to_string(kNumbers[row]) : c.write ? "777" : "0";
        EXPECT_EQ(WindowText(GetDlgItem(main, kSlotNumberBoxes[row])), shown) << c.what;
        EXPECT_EQ(EndAndWait(main, WM_CLOSE, 0), 0u) << c.what;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        process = PROCESS_INFORMATION{};

        Bytes after, backup;
        ASSERT_TRUE(ReadFileBytes(savePath, &after)) << c.what;
        if (!yes) {
            EXPECT_TRUE(after == changed) << c.what << ": the save was written";
            EXPECT_FALSE(ReadFileBytes(backupPath, &backup)) << c.what << ": a .bak was made";
            continue;
        }
        Bytes expected = changed;
        if (c.write)
            memcpy(&expected[SlotStart(2)], quest.data(), kSlotSize);
        else
            memset(&expected[SlotStart(1)], 0, kSlotSize - 1);  // the slot's last byte keeps its value
        EXPECT_TRUE(after == expected) << c.what << ": not the save with the one slot changed";
        ASSERT_TRUE(ReadFileBytes(backupPath, &backup)) << c.what << ": no .bak";
        EXPECT_TRUE(backup == changed) << c.what << ": the .bak is not the save as it was";
    }
}

// A copy of the program whose manifest does not ask for code page 932, as Windows 10 and older take no locale
// name there, so that the system's own code page decides.
bool CopyWithoutCodePage(const std::string& from, const std::string& to)
{
    HMODULE module = LoadLibraryExA(from.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    HRSRC info = FindResourceExA(module, RT_MANIFEST, MAKEINTRESOURCEA(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    std::string manifest;
    if (info) manifest.assign((const char*)LockResource(LoadResource(module, info)), SizeofResource(module, info));
    FreeLibrary(module);
    size_t start = manifest.find("      <activeCodePage");
    size_t end = manifest.find("</activeCodePage>\n", start);
    if (start == std::string::npos || end == std::string::npos) return false;
    manifest.erase(start, end + strlen("</activeCodePage>\n") - start);
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return false;
    HANDLE update = BeginUpdateResourceA(to.c_str(), FALSE);
    if (!update) return false;
    BOOL replaced = UpdateResourceA(update, RT_MANIFEST, MAKEINTRESOURCEA(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                    &manifest[0], (DWORD)manifest.size());
    return EndUpdateResourceA(update, !replaced) && replaced;
}

// Where the system gives no code page 932, the notice comes once, before the window is made, in both languages
// and through the wide form; once it is dismissed the program goes on. Where it gives 932, nothing comes first.
TEST_F(BlackBoxTest, WithoutCodePage932TheNoticeComesFirstThenTheProgramGoesOn)
{
    std::string copy = JoinPath(dir, "Sorvane-old-windows.exe");
    ASSERT_TRUE(CopyWithoutCodePage(g_exePath, copy));
    char systemCodePage[16] = "";
    ASSERT_GT(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, systemCodePage, sizeof systemCodePage), 0);
    ASSERT_TRUE(StartProgram(copy, savePath, &process));

    HWND first = WaitForWindow(process.dwProcessId, "Sorvane", false);
    ASSERT_TRUE(first != NULL) << "nothing came";
    if (std::string(systemCodePage) == "932") {
        EXPECT_EQ(WindowText(first), "Sorvane - demo.bin") << "something came before the window";
    } else {
        ASSERT_EQ(WindowText(first), "Sorvane") << "the window came before the notice";
        std::wstring text = StoredWindowText(GetDlgItem(first, 0xFFFF));
        const std::wstring english = L"Sorvane needs the Japanese code page (932) for non-Unicode programs";
        const std::wstring japanese = L"日本語 (コードページ 932) が必要です";
        const std::wstring where = L"Change system locale → Japanese (Japan)";
        EXPECT_NE(text.find(english), std::wstring::npos);
        EXPECT_NE(text.find(japanese), std::wstring::npos);
        EXPECT_NE(text.find(where), std::wstring::npos);
        EXPECT_TRUE(GetDlgItem(first, IDOK) != NULL);
        EXPECT_TRUE(GetWindow(first, GW_OWNER) == NULL) << "the notice comes before any window it could belong to";
        PostMessageA(first, WM_COMMAND, IDOK, 0);
    }
    HWND main = WaitForWindow(process.dwProcessId, "Sorvane - demo.bin");
    ASSERT_TRUE(main != NULL) << "the program did not go on";
    EXPECT_TRUE(WaitForWindow(process.dwProcessId, "Sorvane", true) == main) << "a second notice";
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
