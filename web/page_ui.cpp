// The page's answers to the core's dialogs and boxes: a chosen file named by the page, a recorded answer, and the
// texts kept for the page to show.
#include "page_ui.h"

#include <stdio.h>
#include <string.h>

#include "messages.h"
#include "platform/path.h"

// Callbacks that let the core run a step with no window on screen. InitPageUi ties them to one
// PageUiState through the context pointer, so the state must outlive the QuestUi. The file choice
// and the yes/no answer are read from that state, and questions and errors are written into its
// report, where a later one replaces an earlier one of the same sort.
static PageUiState* StateOf(const QuestUi* ui) { return (PageUiState*)ui->context; }

static int ChooseNamedFile(const QuestUi* ui, FileDialogRequest* request)
{
    const char* path = StateOf(ui)->chosenPath;
    // A path that would not fit is answered like a cancelled dialog, so a cut path never reaches
    // the core.
    if (!path || strlen(path) >= kPathBufferSize) return 0;
    snprintf(request->path, kPathBufferSize, "%s", path);
    snprintf(request->fileTitle, kFileTitleBufferSize, "%s", EntryOfPath(path, kPathSeparators));
    return 1;
}

// The window's question, in parts: the page phrases it from the name as stored, so that it shows in full.
static int AskRecorded(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    (void)text;
    PageUiState* state = StateOf(ui);
    PageReport* report = &state->report;
    report->questionFormat = subject->kind == kQuestionDelete ? kQuestionDeleteFormat
                             : subject->kind == kQuestionAdd  ? kQuestionAddClose
                             : subject->kind == kQuestionSwap ? kQuestionSwapCloseFormat
                             : subject->kind == kQuestionMove ? kQuestionMoveCloseFormat
                                                              : kQuestionWriteFormat;
    // For a delete or a plain write the count is 0, and entries left in changes then mean nothing.
    int listed = subject->kind == kQuestionAdd || subject->kind == kQuestionSwap || subject->kind == kQuestionMove;
    report->changeCount = listed ? subject->changeCount : 0;
    for (int i = 0; i < report->changeCount && i < kSlotCount; i++) {
        const QuestChange* change = &subject->changes[i];
        report->changes[i].slot = change->slot;
        report->changes[i].number = change->number;
        snprintf(report->changes[i].name, kRawNameSize, "%s", change->rawName);
    }
    report->noBackup = subject->noBackup;
    report->questionNumber = subject->number;
    snprintf(report->questionName, sizeof report->questionName, "%s", subject->rawName ? subject->rawName : "");
    snprintf(report->questionCaption, sizeof report->questionCaption, "%s", caption);
    report->asked = 1;
    // The question is recorded whichever answer is given, so a run with 0 still leaves it to be
    // read.
    return state->answer;
}

static void KeepError(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    PageReport* report = &StateOf(ui)->report;
    report->failed = 1;
    snprintf(report->error, sizeof report->error, "%s", text);
    report->errorCode = detail->code;
    snprintf(report->errorCaption, sizeof report->errorCaption, "%s", caption);
    snprintf(report->reason, sizeof report->reason, "%s", detail->reason ? detail->reason : "");
    // Copied as it comes, counted from 1, so the zeroed report already means no file.
    report->refusedFile = detail->questFile;
    report->holdingSlot = detail->holdingSlot;
    snprintf(report->leftChanged, sizeof report->leftChanged, "%s", detail->leftChanged ? detail->leftChanged : "");
}

void InitPageUi(QuestUi* ui, PageUiState* state)
{
    memset(ui, 0, sizeof *ui);
    // Only the report is cleared: chosenPath and answer keep what the caller put there.
    memset(&state->report, 0, sizeof state->report);
    ui->context = state;
    ui->chooseFile = ChooseNamedFile;
    ui->askYesNo = AskRecorded;
    ui->showError = KeepError;
}
