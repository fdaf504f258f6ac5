// The window's way of asking and reporting: the common file dialogs and message boxes, owned by the main window.
#include "quest_ui_win32.h"

#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include "../quest_ui.h"

static_assert(kDialogOverwritePrompt == OFN_OVERWRITEPROMPT, "dialog flags pass through unchanged");
static_assert(kDialogHideReadOnly == OFN_HIDEREADONLY, "dialog flags pass through unchanged");
static_assert(kDialogFileMustExist == OFN_FILEMUSTEXIST, "dialog flags pass through unchanged");

static int ChooseFileWin32(const QuestUi* ui, FileDialogRequest* request)
{
    // A block the front end keeps lets the dialog's own write-backs last from one use to the next; the quest
    // dialogs get a fresh one every time.
    OPENFILENAMEA fresh;
    OPENFILENAMEA* block = (OPENFILENAMEA*)request->platformBlock;
    if (!block) {
        memset(&fresh, 0, sizeof fresh);
        block = &fresh;
    }
    block->lStructSize = sizeof *block;
    block->hwndOwner = (HWND)ui->owner;
    block->lpstrFilter = request->filter;
    block->lpstrFile = request->path;
    block->nMaxFile = kPathBufferSize;
    block->lpstrFileTitle = request->fileTitle;
    block->nMaxFileTitle = kFileTitleBufferSize;
    block->Flags = request->flags;
    block->lpstrDefExt = request->defaultExtension;
    block->lpstrTitle = request->title;
    BOOL chosen = request->kind == kSaveFileDialog ? GetSaveFileNameA(block) : GetOpenFileNameA(block);
    return chosen ? 1 : 0;
}

// The box shows the formatted code page 932 question and nothing more.
static int AskYesNoWin32(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    (void)subject;
    return MessageBoxA((HWND)ui->owner, text, caption, MB_YESNO | MB_ICONINFORMATION) != IDNO;
}

// The box keeps its code and sentence; the file and reason are for front ends with room for them.
static void ShowErrorWin32(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    (void)detail;
    MessageBoxA((HWND)ui->owner, text, caption, MB_OK | MB_ICONERROR);
}

void InitWin32QuestUi(QuestUi* ui, void* owner)
{
    memset(ui, 0, sizeof *ui);
    ui->owner = owner;
    ui->chooseFile = ChooseFileWin32;
    ui->askYesNo = AskYesNoWin32;
    ui->showError = ShowErrorWin32;
}
