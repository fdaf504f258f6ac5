// The window's way of asking and reporting: the common file dialogs (wide, for paths exactly as named) and
// message boxes, owned by the main window.
#include "window_ui.h"

#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include "platform/path_limit.h"
#include "platform/wide_text_win32.h"
#include "quest_ui.h"

static_assert(kDialogOverwritePrompt == OFN_OVERWRITEPROMPT, "dialog flags pass through unchanged");
static_assert(kDialogHideReadOnly == OFN_HIDEREADONLY, "dialog flags pass through unchanged");
static_assert(kDialogFileMustExist == OFN_FILEMUSTEXIST, "dialog flags pass through unchanged");

enum { kCodePage932 = 932, kDialogTextSize = 256 };

// The dialog's own texts are code page 932, as every text of the window; a filter is pairs of strings ended by an
// empty one, all of which are converted.
static void DialogText(const char* text, wchar_t* wide, int units)
{
    wide[0] = L'\0';
    if (!text) return;
    int length = (int)strlen(text) + 1;
    if (MultiByteToWideChar(kCodePage932, 0, text, length, wide, units) <= 0) wide[0] = L'\0';
}

static void DialogFilter(const char* filter, wchar_t* wide, int units)
{
    wide[0] = wide[1] = L'\0';
    if (!filter) return;
    const char* end = filter;
    while (*end) end += strlen(end) + 1;
    int length = (int)(end - filter) + 1;
    if (MultiByteToWideChar(kCodePage932, 0, filter, length, wide, units - 1) <= 0) wide[0] = wide[1] = L'\0';
}

// The chosen path reaches the program exactly as the dialog names it: taken in UTF-16 and kept in UTF-8, with no
// best-fit spelling on the way. A path beyond the 259-byte rule is no choice, as the code page dialog's 260-byte
// buffer would have refused it; so is one that has no UTF-8 form.
static int ChooseFileWin32(const QuestUi* ui, FileDialogRequest* request)
{
    // A block the front end keeps lets the dialog's own write-backs last from one use to the next; the quest
    // dialogs get a fresh one every time.
    OPENFILENAMEW fresh;
    OPENFILENAMEW* block = (OPENFILENAMEW*)request->platformBlock;
    if (!block) {
        memset(&fresh, 0, sizeof fresh);
        block = &fresh;
    }
    wchar_t file[kPathLimit + 1];
    if (!Utf8ToWide(request->path, file, kPathLimit + 1)) file[0] = L'\0';
    wchar_t title[kFileTitleBufferSize] = L"";
    wchar_t filter[kDialogTextSize], caption[kDialogTextSize], extension[kDialogTextSize];
    DialogFilter(request->filter, filter, kDialogTextSize);
    DialogText(request->title, caption, kDialogTextSize);
    DialogText(request->defaultExtension, extension, kDialogTextSize);

    block->lStructSize = sizeof *block;
    block->hwndOwner = (HWND)ui->owner;
    block->lpstrFilter = filter;
    block->lpstrFile = file;
    block->nMaxFile = kPathLimit + 1;
    block->lpstrFileTitle = title;
    block->nMaxFileTitle = kFileTitleBufferSize;
    block->Flags = request->flags;
    block->lpstrDefExt = request->defaultExtension ? extension : NULL;
    block->lpstrTitle = request->title ? caption : NULL;
    BOOL chosen = request->kind == kSaveFileDialog ? GetSaveFileNameW(block) : GetOpenFileNameW(block);
    // The block outlives this call; nothing in it may point at these buffers afterwards.
    block->lpstrFilter = block->lpstrFile = block->lpstrFileTitle = NULL;
    block->lpstrDefExt = block->lpstrTitle = NULL;
    if (!chosen) return 0;

    char path[kPathBufferSize];
    if (!WideToUtf8(file, path, sizeof path) || !PathWithinLimit(path)) return 0;
    memcpy(request->path, path, strlen(path) + 1);
    if (request->fileTitle) {
        // The title buffer holds whole characters only; the window takes its caption from the path itself.
        char name[kFileTitleBufferSize * 3];
        if (!WideToUtf8(title, name, sizeof name)) name[0] = '\0';
        size_t length = strlen(name);
        while (length >= kFileTitleBufferSize) {
            do length--;
            while (length > 0 && ((unsigned char)name[length] & 0xC0) == 0x80);
        }
        memcpy(request->fileTitle, name, length);
        request->fileTitle[length] = '\0';
    }
    return 1;
}

// A box's code page 932 text, handed over in the wide form: converted by this program from code page 932 itself,
// it reads the same whatever code page the system gives the process (Wine draws a code page box's text in the
// system's own code page, which the manifest's code page does not change).
static int ShowBox(const QuestUi* ui, const char* text, const char* caption, UINT type)
{
    enum { kBoxTextUnits = 2048 };
    wchar_t wideText[kBoxTextUnits], wideCaption[kDialogTextSize];
    DialogText(text, wideText, kBoxTextUnits);
    DialogText(caption, wideCaption, kDialogTextSize);
    return MessageBoxW((HWND)ui->owner, wideText, wideCaption, type);
}

// Escape and the close box end a Yes/No box with IDCANCEL, and a box that could not be shown gives 0: none of
// them is the player's Yes, so none may write or clear a slot.
int QuestionAnsweredYes(int boxResult) { return boxResult == IDYES; }

// The box shows the formatted code page 932 question and nothing more.
static int AskYesNoWin32(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    (void)subject;
    return QuestionAnsweredYes(ShowBox(ui, text, caption, MB_YESNO | MB_ICONINFORMATION));
}

// The box keeps its code and sentence; the file and reason are for front ends with room for them.
static void ShowErrorWin32(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    (void)detail;
    ShowBox(ui, text, caption, MB_OK | MB_ICONERROR);
}

void InitWin32QuestUi(QuestUi* ui, void* owner)
{
    memset(ui, 0, sizeof *ui);
    ui->owner = owner;
    ui->chooseFile = ChooseFileWin32;
    ui->askYesNo = AskYesNoWin32;
    ui->showError = ShowErrorWin32;
}
