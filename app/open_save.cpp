// Opening a save file: each source finds the path, the core's open sequence tests and loads it, and the window
// shows the slots and the file's title.
#include "open_save.h"

#include <commdlg.h>
#include <string.h>

#include "app_state.h"
#include "caption.h"
#include "cp932_spelling.h"
#include "drop_calls.h"
#include "messages.h"
#include "ops/save_open.h"
#include "platform/path.h"
#include "platform/path_limit.h"
#include "platform/wide_text_win32.h"
#include "resource.h"

static const int kNameBoxes[kSlotCount] = {
    IDC_SLOT1_NAME, IDC_SLOT2_NAME, IDC_SLOT3_NAME, IDC_SLOT4_NAME, IDC_SLOT5_NAME, IDC_SLOT6_NAME,
};
static const int kNumberBoxes[kSlotCount] = {
    IDC_SLOT1_NUMBER, IDC_SLOT2_NUMBER, IDC_SLOT3_NUMBER, IDC_SLOT4_NUMBER, IDC_SLOT5_NUMBER, IDC_SLOT6_NUMBER,
};

void ShowSlotTable(HWND window)
{
    for (int row = 0; row < kSlotCount; ++row)
        SetDlgItemTextA(window, kNameBoxes[row], g_app.table.slots[row].displayName);
    for (int row = 0; row < kSlotCount; ++row)
        SetDlgItemTextA(window, kNumberBoxes[row], g_app.table.slots[row].numberText);
}

// A name that code page 932 cannot spell goes to the caption through the wide form, in full.
static void ShowCaption(HWND window)
{
    if (g_app.wideFileTitle[0] != L'\0') {
        wchar_t caption[kCaptionSize];
        FormatWideCaption(caption, g_app.wideFileTitle);
        SetWindowTextW(window, caption);
        return;
    }
    char caption[kCaptionSize];
    FormatCaption(caption, g_app.fileTitle);
    SetWindowTextA(window, caption);
}

// A title that code page 932 spells is kept in that spelling, its whole characters that fit the 64-byte title
// buffer; one it cannot spell in UTF-16, its whole characters that fit as many units.
static void KeepFileTitle(const wchar_t* title)
{
    char spelt[2 * kPathBufferSize];
    if (SpellInCp932(title, spelt, sizeof spelt)) {
        CopyWholeCharacters(g_app.fileTitle, sizeof g_app.fileTitle, spelt);
        g_app.wideFileTitle[0] = L'\0';
        return;
    }
    g_app.fileTitle[0] = '\0';
    CopyWholeUnits(g_app.wideFileTitle, kFileTitleBufferSize, title);
}

// The name as the shell shows it.
static void TakeFileTitle(const char* path)
{
    wchar_t wide[kPathBufferSize];
    wchar_t title[kPathBufferSize];
    if (!Utf8ToWide(path, wide, kPathBufferSize) || GetFileTitleW(wide, title, kPathBufferSize) != 0)
        title[0] = L'\0';
    KeepFileTitle(title);
}

// The Open dialog's title is the chosen file's name and extension without its folder: the end of its path.
static void TakeDialogTitle(const char* path)
{
    wchar_t title[kPathBufferSize];
    if (!Utf8ToWide(EntryOfPath(path, kPathSeparators), title, kPathBufferSize)) title[0] = L'\0';
    KeepFileTitle(title);
}

static BOOL ShowOpenedFile(HWND window)
{
    ShowSlotTable(window);
    ShowCaption(window);
    return TRUE;
}

// A path longer than the buffer is refused whole: cut short it would name another file.
static void ReportPathTooLong()
{
    ReportError(&g_app.ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError);
}

// A path relative to the folder the program started in names the save file only while that folder is current;
// the file dialogs make the folder they browsed current, and every later write would go to another file of that
// name there. Such an argument is made a full path once, at start; a full path stays exactly as given.
static const char* FullArgumentPath(const char* argument, char* full)
{
    int separator0 = argument[0] == '\\' || argument[0] == '/';
    int unc = separator0 && (argument[1] == '\\' || argument[1] == '/');
    int drive = ((argument[0] | 0x20) >= 'a' && (argument[0] | 0x20) <= 'z') && argument[1] == ':' &&
                (argument[2] == '\\' || argument[2] == '/');
    if (unc || drive) return argument;
    wchar_t wide[kPathBufferSize], wideFull[kPathBufferSize];
    if (!Utf8ToWide(argument, wide, kPathBufferSize)) return argument;
    DWORD length = GetFullPathNameW(wide, kPathBufferSize, wideFull, NULL);
    if (length == 0 || length >= kPathBufferSize || !WideToUtf8(wideFull, full, kPathBufferSize)) return argument;
    return full;
}

BOOL OpenFromCommandLine(HWND window, int argc, char** argv)
{
    if (argc < 2) return TRUE;
    // The open sequence itself refuses an argument too long for the save path.
    char full[kPathBufferSize];
    if (!OpenSaveFile(&g_app.ui, &g_app.table, FullArgumentPath(argv[1], full))) return FALSE;
    TakeFileTitle(g_app.table.savePath);
    return ShowOpenedFile(window);
}

// The dialog writes its choice straight into the save path and the file title, so both are put back when the
// choice is cancelled or refused.
static void PutPreviousFileBack()
{
    memcpy(g_app.table.savePath, g_app.previousPath, sizeof g_app.table.savePath);
    memcpy(g_app.fileTitle, g_app.previousTitle, sizeof g_app.fileTitle);
    memcpy(g_app.wideFileTitle, g_app.previousWideTitle, sizeof g_app.wideFileTitle);
}

BOOL OpenFromDialog(HWND window)
{
    memcpy(g_app.previousPath, g_app.table.savePath, sizeof g_app.previousPath);
    memcpy(g_app.previousTitle, g_app.fileTitle, sizeof g_app.previousTitle);
    memcpy(g_app.previousWideTitle, g_app.wideFileTitle, sizeof g_app.previousWideTitle);

    FileDialogRequest request;
    request.kind = kOpenFileDialog;
    request.title = "セーブデータを開く";
    request.filter = "セーブデータ(*.bin)\0*.bin\0";
    request.defaultExtension = "bin";
    request.flags = kDialogFileMustExist | kDialogHideReadOnly;
    request.path = g_app.table.savePath;
    request.fileTitle = g_app.fileTitle;
    request.platformBlock = &g_app.openDialog;
    if (!g_app.ui.chooseFile(&g_app.ui, &request)) {
        PutPreviousFileBack();
        return FALSE;
    }
    if (!OpenSaveFile(&g_app.ui, &g_app.table, g_app.table.savePath)) {
        PutPreviousFileBack();
        return FALSE;
    }
    TakeDialogTitle(g_app.table.savePath);
    return ShowOpenedFile(window);
}

// The name is taken in UTF-16, exactly as dropped; 260 units or more are over the rule however it is counted.
static BOOL OpenFirstDroppedFile(HWND window, HDROP drop, const DropCalls* calls)
{
    if (calls->queryFile(drop, 0, NULL, 0) > kPathLimit) {
        ReportPathTooLong();
        return FALSE;
    }
    wchar_t wide[kPathLimit + 1] = L"";
    calls->queryFile(drop, 0, wide, kPathLimit + 1);
    // A name with no UTF-8 form (a lone surrogate) opens nothing, rather than a look-alike.
    char path[kPathBufferSize];
    if (!WideToUtf8(wide, path, sizeof path)) path[0] = '\0';
    if (!OpenSaveFile(&g_app.ui, &g_app.table, path)) return FALSE;
    TakeFileTitle(g_app.table.savePath);
    return ShowOpenedFile(window);
}

// Without the shell's calls the dropped name cannot be read, so no file can be opened; nor can the drop be let go,
// and its few bytes stay taken.
static const char kReasonNoDropCalls[] = "shell32.dll, which gives a dropped file's name, cannot be loaded";

BOOL OpenDroppedFile(HWND window, HDROP drop)
{
    DropCalls calls;
    if (!TakeDropCalls(&calls)) {
        ReportErrorAbout(&g_app.ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError, NULL,
                         kReasonNoDropCalls);
        return FALSE;
    }
    BOOL opened = OpenFirstDroppedFile(window, drop, &calls);
    calls.finish(drop);
    return opened;
}
