// The command line's answers to the core's dialogs and boxes.
#include "terminal_ui.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "exit_status.h"
#include "messages.h"
#include "output.h"
#include "platform/console.h"
#include "platform/folders.h"
#include "platform/system_error.h"
#include "platform/system_text.h"
#include "quest_ui.h"
#include "save_layout.h"
#include "slot_table.h"
#include "utf8_text.h"

static TerminalUiState* StateOf(const QuestUi* ui) { return (TerminalUiState*)ui->context; }

// A path cut to fit would name another file, so a long one is no choice at all.
static int ChooseFromArgument(const QuestUi* ui, FileDialogRequest* request)
{
    TerminalUiState* state = StateOf(ui);
    size_t length = strlen(state->questPath);
    if (length >= kPathBufferSize) {
        state->pathTooLong = 1;
        return 0;
    }
    memcpy(request->path, state->questPath, length + 1);

    const char* slash = strrchr(state->questPath, '/');
    const char* title = slash ? slash + 1 : state->questPath;
    snprintf(request->fileTitle, kFileTitleBufferSize, "%s", title);
    return 1;
}

static int IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int IsYesAnswer(const char* answer)
{
    while (IsBlank(*answer)) answer++;
    size_t length = strlen(answer);
    while (length > 0 && IsBlank(answer[length - 1])) length--;
    if (length == 1) return answer[0] == 'y' || answer[0] == 'Y';
    if (length != 3) return 0;
    for (size_t i = 0; i < 3; i++)
        if ((answer[i] | 0x20) != "yes"[i]) return 0;
    return 1;
}

// The window's question, but from the name as stored, so that it shows in full; an import into an occupied slot
// also says what it replaces.
static std::string QuestionText(const TerminalUiState* state, const QuestionSubject* subject)
{
    std::string name = QuestNameToUtf8(subject->rawName, kNameForTerminal);
    char text[2048];
    if (subject->kind == kQuestionDelete) {
        snprintf(text, sizeof text, Cp932ToUtf8(kQuestionDeleteFormat).c_str(), name.c_str());
        return text;
    }
    snprintf(text, sizeof text, Cp932ToUtf8(kQuestionWriteFormat).c_str(), (int)subject->number, name.c_str());
    std::string question = text;
    const QuestSlot* row = state->table ? &state->table->slots[subject->slot - 1] : nullptr;
    size_t gap = question.find("\n\n");
    if (row && row->number != 0 && gap != std::string::npos)
        question.insert(gap, "\nslot " + std::to_string(subject->slot) + " holds " +
                                 QuestLabel(row->number, row->rawName) + ", which this replaces");
    return question;
}

static int AskOnTerminal(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    (void)text;
    (void)caption;
    TerminalUiState* state = StateOf(ui);
    if (state->assumeYes) return 1;
    if (!CanAskUser()) {
        state->noTerminal = 1;
        return 0;
    }

    // A Yes that could only end in the save file's error is not asked for.
    ClearSystemError();
    if (state->table && !CanWriteFile(state->table->savePath)) {
        uint32_t code = subject->kind == kQuestionWrite ? kErrorImportSave : ClearSlotErrorCode(subject->slot);
        ReportFileError(ui, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, state->table->savePath);
        return 0;
    }

    PrintPrompt(QuestionText(state, subject) + " [y/N] ");
    std::string answer;
    int yes = 0;
    if (ReadAnswer(&answer))
        yes = IsYesAnswer(answer.c_str());
    else
        PrintPrompt("\n");
    if (!yes) state->answeredNo = 1;
    return yes;
}

// The window's box shows "ErrorCode 0x...", an empty line and the sentence; on one line the empty line becomes
// ": " and any other line break a space. The file goes in front, the reason after.
static void PrintCoreError(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    (void)caption;
    StateOf(ui)->errorShown = 1;
    if (detail->slotPartlyWritten) StateOf(ui)->slotPartlyWritten = 1;
    std::string line = Cp932ToUtf8(text);
    for (size_t at = line.find("\n\n"); at != std::string::npos; at = line.find("\n\n", at + 2))
        line.replace(at, 2, ": ");
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (detail->path) line = PathText(detail->path, kNameForTerminal) + ": " + line;
    if (detail->reason[0]) line += std::string(" (") + detail->reason + ")";
    PrintError(line);
}

void ReportUnwritten(const TerminalUiState* state, const char* questPath)
{
    if (state->errorShown) return;
    if (state->pathTooLong)
        PrintError(PathText(questPath, kNameForTerminal) + ": the quest file path is longer than 259 bytes");
    else if (state->noTerminal)
        PrintError("stdin is not a terminal to answer on; give --yes to write without asking");
    else if (state->answeredNo)
        PrintError("answered No; the save file is unchanged");
    else
        PrintError(PathText(questPath, kNameForTerminal) + ": not written");
}

static void NoteWrittenInPlace(const QuestUi* ui) { StateOf(ui)->writtenInPlace = 1; }

void ReportWrittenInPlace(const TerminalUiState* state, const char* savePath)
{
    if (!state->writtenInPlace) return;
    PrintError(PathText(savePath, kNameForTerminal) +
               ": no backup was kept: the folder takes no new file, so the slot was written into the save file "
               "in place");
}

int ReportSlotWriteFailure(const TerminalUiState* state, const char* savePath, int slot)
{
    if (!state->slotPartlyWritten) return kExitRefused;
    PrintError(PathText(savePath, kNameForTerminal) + ": slot " + std::to_string(slot) +
               " may be partly written: the write into the save file in place failed part way");
    return kExitPartlyWritten;
}

void InitTerminalQuestUi(QuestUi* ui, TerminalUiState* state)
{
    memset(ui, 0, sizeof *ui);
    ui->context = state;
    ui->chooseFile = ChooseFromArgument;
    ui->askYesNo = AskOnTerminal;
    ui->showError = PrintCoreError;
    ui->noteWrittenInPlace = NoteWrittenInPlace;
}
