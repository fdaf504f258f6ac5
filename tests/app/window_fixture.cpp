// The main window test's fixture: files, the window, and helpers to press, drop and read.
#include "window_fixture.h"

#include <shellapi.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "app_state.h"
#include "main_dialog.h"
#include "platform/path_limit.h"
#include "resource.h"
#include "temp_dir.h"

// Fills a temporary folder with generated save files, makes the real main window over a scripted
// UI and calls its dialog procedure directly, then compares the control texts and recorded boxes
// with what a test expects. SetUp must come first because it makes the files and paths; a window
// must exist before anything is pressed, dropped or read. g_fake, g_app and g_windowFiles are
// shared by the whole process, so a new window starts by tearing down the former one and emptying
// the message queue.
FakeUi g_fake;

const SaveQuests kQuestsA = {
    {101, 102, 103, 104, 105, 106},
    {u8"雪山の試練", u8"abc", u8"ｱｲｳ", u8"α線", u8"古塔の調査", u8"沼地"},
    {"雪山の試練", "abc", "ｱｲｳ", "α線", "古塔の調査", "沼地"},
};
// Shares no number or name with kQuestsA, so a single box is enough to tell which file is shown.
const SaveQuests kQuestsB = {
    {201, 202, 203, 204, 205, 206},
    {u8"火山", u8"砂漠の夜明け", u8"B3", u8"B4", u8"森と丘", u8"B6"},
    {"火山", "砂漠の夜明け", "B3", "B4", "森と丘", "B6"},
};

// This text, 0x400 and 0xB00 differ only in the code, so the code is what tells the failing step
// apart.
const char kTextSaveCannotOpen100[] = "ErrorCode 0x00000100\n\nセーブデータが開けません。";
const char kTextEncrypted200[] = "ErrorCode 0x00000200\n\n暗号化されたセーブデータには対応していません。";
const char kTextWrongSize300[] = "ErrorCode 0x00000300\n\nファイルサイズが違います。";
const char kTextSaveCannotOpen400[] = "ErrorCode 0x00000400\n\nセーブデータが開けません。";
const char kTextUpdateB00[] = "ErrorCode 0x00000B00\n\nセーブデータが開けません。";

static const int kNumberBoxes[kSlotCount] = {
    IDC_SLOT1_NUMBER, IDC_SLOT2_NUMBER, IDC_SLOT3_NUMBER, IDC_SLOT4_NUMBER, IDC_SLOT5_NUMBER, IDC_SLOT6_NUMBER,
};
static const int kNameBoxes[kSlotCount] = {
    IDC_SLOT1_NAME, IDC_SLOT2_NAME, IDC_SLOT3_NAME, IDC_SLOT4_NAME, IDC_SLOT5_NAME, IDC_SLOT6_NAME,
};

Bytes MakeSave(const SaveQuests& quests)
{
    Bytes save = PatternSave();
    // Slots count from 1 while the arrays count from 0, so slot 6 takes index 5.
    for (int slot = 1; slot <= kSlotCount; slot++)
        PutSlotQuest(&save, slot, quests.numbers[slot - 1], quests.utf8Names[slot - 1]);
    return save;
}

std::string ProgramPath(const std::string& cp932)
{
    std::wstring wide = Cp932ToWide(cp932);
    // A length of -1 makes the count include the terminator: "abc" gives 4, and the resize below
    // cuts the string back to 3. A failed conversion gives 0, so one byte is allocated and the
    // result ends up empty.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    std::string utf8((size_t)(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], bytes, NULL, NULL);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

std::wstring Cp932ToWide(const std::string& cp932)
{
    int units = MultiByteToWideChar(932, 0, cp932.c_str(), -1, NULL, 0);
    std::wstring wide((size_t)(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(932, 0, cp932.c_str(), -1, &wide[0], units);
    wide.resize(wide.size() - 1);
    return wide;
}

HDROP MakeDrop(const std::vector<std::string>& paths)
{
    // Each name takes its terminator, and one more byte ends the list: "a" and "bc" need 2 + 3 + 1
    // = 6 bytes after the header.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) size += path.size() + 1;
    // GHND also zeroes the block, so the header fields not set below are 0.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    char* base = (char*)GlobalLock(memory);
    DROPFILES* header = (DROPFILES*)base;
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    char* name = base + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        memcpy(name, path.c_str(), path.size() + 1);
        name += path.size() + 1;
    }
    *name = '\0';
    GlobalUnlock(memory);
    // Not freed here: the handle passes to the receiver of the drop, which releases it with
    // DragFinish.
    return (HDROP)memory;
}

// The file calls that a window made now runs on: null for the platform's own.
static const StagedWriteCalls* g_windowFiles = nullptr;

static int FailingRead(FileHandle, void*, size_t, size_t* got, int* error)
{
    *got = 0;
    *error = ERROR_READ_FAULT;
    return 0;
}

// Copies the platform's table and replaces the read alone, so every other call still reaches real
// files.
static const StagedWriteCalls kFailingReads = [] {
    StagedWriteCalls calls = kPlatformWriteCalls;
    calls.read = FailingRead;
    return calls;
}();

FailingReads::FailingReads()
{
    // Two places are set: this one for a window made later, through InitScriptedUi, and g_app for
    // the window that already exists.
    g_windowFiles = &kFailingReads;
    g_app.ui.files = &kFailingReads;
}

FailingReads::~FailingReads()
{
    // Resets to null, not to an earlier value, so two of these must not overlap: the first to go
    // would end the failures for both.
    g_windowFiles = nullptr;
    g_app.ui.files = nullptr;
}

static void InitScriptedUi(QuestUi* ui, void* owner)
{
    InitFakeUi(&g_fake, owner);
    *ui = g_fake.ui;
    // Must follow the copy above, which overwrites the whole structure.
    ui->files = g_windowFiles;
}

// WM_DESTROY posts WM_QUIT, which would end the next modal loop at once.
static void DrainMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the message off the queue, so skipping it is enough.
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void MainWindowTest::SetUp()
{
    DrainMessages();
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    pathA = Path("a.bin");
    pathB = Path("b.bin");
    pathEncrypted = Path("encrypted.bin");
    pathShort = Path("short.bin");
    pathMissing = Path("missing.bin");
    saveA = MakeSave(kQuestsA);
    saveB = MakeSave(kQuestsB);
    ASSERT_TRUE(WriteFileBytes(pathA, saveA));
    ASSERT_TRUE(WriteFileBytes(pathB, saveB));
    // Cut to 259 bytes, the long path would name a save file that does exist.
    pathCutLong = CutLongPath();
    // 259 + 40 + 4 = 303 bytes; this longer file is never written, only its cut form is.
    pathLong = pathCutLong + std::string(40, 'y') + ".bin";
    ASSERT_EQ(pathCutLong.size(), (size_t)kPathLimit);
    ASSERT_TRUE(WriteFileBytes(pathCutLong, saveB));
    Bytes encrypted = PatternSave();
    // Only the size is that of an encrypted save; the content is the plain pattern, with 0x11 for
    // any added bytes.
    encrypted.resize(kEncryptedSaveSize, 0x11);
    ASSERT_TRUE(WriteFileBytes(pathEncrypted, encrypted));
    Bytes shorter = saveB;
    // One byte short, the nearest wrong size below a valid save.
    shorter.pop_back();
    ASSERT_TRUE(WriteFileBytes(pathShort, shorter));
}

void MainWindowTest::TearDown()
{
    DestroyMainWindow();
    RemoveTree(dir);
}

void MainWindowTest::CreateMainWindow(const std::vector<std::string>& args)
{
    std::vector<std::string> utf8;
    for (const std::string& arg : args) utf8.push_back(ProgramPath(arg));
    CreateMainWindowWithProgramArgs(utf8);
}

void MainWindowTest::CreateMainWindowWithProgramArgs(const std::vector<std::string>& args)
{
    DestroyMainWindow();
    InitAppState(GetModuleHandleA(NULL));
    g_app.initUi = InitScriptedUi;
    argStorage.assign(1, "Sorvane.exe");
    argStorage.insert(argStorage.end(), args.begin(), args.end());
    argPointers.clear();
    // Pointers are taken only once argStorage is complete, since growing it could move the
    // strings. Both vectors are members, so argv stays valid after this call returns. One argument
    // gives argc 2 and three pointers, the last NULL.
    for (std::string& arg : argStorage) argPointers.push_back(&arg[0]);
    argPointers.push_back(NULL);
    g_app.argc = (int)argStorage.size();
    g_app.argv = argPointers.data();
    window = MakeMainWindow(g_app.instance);
    ASSERT_TRUE(window != NULL);
}

void MainWindowTest::DestroyMainWindow()
{
    // A test may already have closed the window itself; the queue is drained either way, to drop
    // the WM_QUIT left behind.
    if (window && IsWindow(window)) DestroyWindow(window);
    window = NULL;
    DrainMessages();
}

// Calling the procedure itself returns its own result, where SendMessage to a dialog would give
// the dialog's message result instead.
INT_PTR MainWindowTest::Command(WORD id) { return MainDialogProc(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

INT_PTR MainWindowTest::Drop(const std::vector<std::string>& paths)
{
    return MainDialogProc(window, WM_DROPFILES, (WPARAM)MakeDrop(paths), 0);
}

INT_PTR MainWindowTest::OpenThroughDialog(const std::string& path)
{
    // Queued first, because the command asks for its file before it returns.
    QueueFile(&g_fake, ProgramPath(path));
    return Command(IDM_OPEN);
}

std::string MainWindowTest::Caption() const
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string MainWindowTest::Text(int control) const
{
    char text[1024] = "";
    GetDlgItemTextA(window, control, text, sizeof text);
    return text;
}

bool MainWindowTest::UpdateItemGrayed()
{
    // No menu really opens here, so the message that comes before one is delivered by hand to
    // bring the item's state up to date.
    EXPECT_EQ(MainDialogProc(window, WM_INITMENU, (WPARAM)GetMenu(window), 0), TRUE);
    UINT state = GetMenuState(GetMenu(window), IDM_UPDATE, MF_BYCOMMAND);
    // A missing item gives -1, which has all bits set and would otherwise pass for grayed.
    EXPECT_NE(state, (UINT)-1);
    return (state & MF_GRAYED) != 0;
}

void MainWindowTest::ExpectShows(const SaveQuests& quests, const char* where)
{
    for (int row = 0; row < kSlotCount; row++) {
        EXPECT_EQ(Text(kNumberBoxes[row]), std::to_string(quests.numbers[row])) << where << ", slot " << row + 1;
        EXPECT_EQ(Text(kNameBoxes[row]), quests.shownNames[row]) << where << ", slot " << row + 1;
    }
}

void MainWindowTest::ExpectEmpty(const char* where)
{
    for (int row = 0; row < kSlotCount; row++) {
        // Empty is not zero: a deleted slot shows the number "0" and would fail here.
        EXPECT_EQ(Text(kNumberBoxes[row]), "") << where << ", slot " << row + 1;
        EXPECT_EQ(Text(kNameBoxes[row]), "") << where << ", slot " << row + 1;
    }
}

void MainWindowTest::ExpectOnlyError(const char* text, const char* caption, const char* where)
{
    // Stops before boxes[0] is touched when there is none; the record is then left uncleared.
    ASSERT_EQ(g_fake.boxes.size(), 1u) << where;
    EXPECT_EQ(g_fake.boxes[0].kind, kFakeErrorBox) << where;
    EXPECT_EQ(g_fake.boxes[0].text, text) << where << ": " << Hex(g_fake.boxes[0].text);
    EXPECT_EQ(g_fake.boxes[0].caption, caption) << where;
    EXPECT_EQ(g_fake.boxes[0].owner, (void*)window) << where;
    g_fake.boxes.clear();
}

void MainWindowTest::ExpectNoBoxes(const char* where)
{
    EXPECT_TRUE(g_fake.boxes.empty()) << where << ": " << g_fake.boxes.size() << " boxes, the first "
                                      << (g_fake.boxes.empty() ? "" : Hex(g_fake.boxes[0].text));
}

void MainWindowTest::ChangeSlotOnDisk(const std::string& path, Bytes* save, int slot, uint16_t number,
                                      const char* utf8Name)
{
    // Changes the caller's copy too, so repeated calls add up in the file.
    PutSlotQuest(save, slot, number, utf8Name);
    ASSERT_TRUE(WriteFileBytes(path, *save));
}

std::string MainWindowTest::CutLongPath() const
{
    std::string path = dir + "\\";
    // Pads to exactly kPathLimit: a 30-byte folder plus the backslash takes 31, leaving 228 of the
    // 259 for the name. The folder's path must be shorter than the limit.
    return path + std::string(kPathLimit - path.size(), 'x');
}
