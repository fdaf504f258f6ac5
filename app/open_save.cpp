// Opening a save file: each source finds the path, the core's open sequence tests and loads it, and the window
// shows the slots and the file's title.
#include "open_save.h"

#include <commdlg.h>
#include <string.h>

#include "app_state.h"
#include "caption.h"
#include "messages.h"
#include "resource.h"
#include "save_open.h"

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

static void ShowCaption(HWND window)
{
    char caption[kCaptionSize];
    FormatCaption(caption, g_app.fileTitle);
    SetWindowTextA(window, caption);
}

// The name as the shell shows it; one too long for the title buffer keeps its whole characters that fit.
static void TakeFileTitle(const char* path)
{
    char title[kPathBufferSize];
    if (GetFileTitleA(path, title, sizeof title) != 0) title[0] = '\0';
    CopyWholeCharacters(g_app.fileTitle, sizeof g_app.fileTitle, title);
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

BOOL OpenFromCommandLine(HWND window, int argc, char** argv)
{
    if (argc < 2) return TRUE;
    // The open sequence itself refuses an argument too long for the save path.
    if (!OpenSaveFile(&g_app.ui, &g_app.table, argv[1])) return FALSE;
    TakeFileTitle(g_app.table.savePath);
    return ShowOpenedFile(window);
}

// The dialog writes its choice straight into the save path and the file title, so both are put back when the
// choice is cancelled or refused.
static void PutPreviousFileBack()
{
    memcpy(g_app.table.savePath, g_app.previousPath, sizeof g_app.table.savePath);
    memcpy(g_app.fileTitle, g_app.previousTitle, sizeof g_app.fileTitle);
}

BOOL OpenFromDialog(HWND window)
{
    memcpy(g_app.previousPath, g_app.table.savePath, sizeof g_app.previousPath);
    memcpy(g_app.previousTitle, g_app.fileTitle, sizeof g_app.previousTitle);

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
    return ShowOpenedFile(window);
}

static BOOL OpenFirstDroppedFile(HWND window, HDROP drop)
{
    if (DragQueryFileA(drop, 0, NULL, 0) >= kPathBufferSize) {
        ReportPathTooLong();
        return FALSE;
    }
    char path[kPathBufferSize] = "";
    DragQueryFileA(drop, 0, path, sizeof path);
    if (!OpenSaveFile(&g_app.ui, &g_app.table, path)) return FALSE;
    TakeFileTitle(g_app.table.savePath);
    return ShowOpenedFile(window);
}

BOOL OpenDroppedFile(HWND window, HDROP drop)
{
    BOOL opened = OpenFirstDroppedFile(window, drop);
    DragFinish(drop);
    return opened;
}
