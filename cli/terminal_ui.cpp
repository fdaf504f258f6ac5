// The command line's answers to the core's dialogs and boxes.
#include "terminal_ui.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "cp932_text.h"
#include "quest_ui.h"
#include "save_layout.h"

static TerminalUiState* StateOf(const QuestUi* ui) { return (TerminalUiState*)ui->context; }

void PrintError(const char* message) { fprintf(stderr, "sorvane: %s\n", message); }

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

// Only y or yes, in any case, is a Yes; an empty line or the end of input is the default No.
static int IsYes(const char* line)
{
    while (*line == ' ' || *line == '\t') line++;
    size_t length = strcspn(line, " \t\r\n");
    return (length == 1 && (line[0] == 'y' || line[0] == 'Y')) || (length == 3 && strncasecmp(line, "yes", 3) == 0);
}

static int AskOnTerminal(const QuestUi* ui, const char* text, const char* caption)
{
    (void)caption;
    TerminalUiState* state = StateOf(ui);
    if (state->assumeYes) return 1;
    if (!isatty(STDIN_FILENO)) {
        state->noTerminal = 1;
        return 0;
    }

    fprintf(stderr, "%s [y/N] ", Cp932ToUtf8(text).c_str());
    fflush(stderr);
    char line[64];
    int yes = 0;
    if (fgets(line, sizeof line, stdin)) {
        yes = IsYes(line);
        // The rest of an overlong answer must not be left for the shell.
        while (!strchr(line, '\n') && fgets(line, sizeof line, stdin)) {
        }
    } else {
        fputc('\n', stderr);
    }
    if (!yes) state->answeredNo = 1;
    return yes;
}

// The window's box shows "ErrorCode 0x...", an empty line and the sentence; on one line the empty line becomes
// ": " and any other line break a space.
static void PrintCoreError(const QuestUi* ui, const char* text, const char* caption)
{
    (void)caption;
    StateOf(ui)->errorShown = 1;
    std::string line = Cp932ToUtf8(text);
    for (size_t at = line.find("\n\n"); at != std::string::npos; at = line.find("\n\n", at + 2))
        line.replace(at, 2, ": ");
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    PrintError(line.c_str());
}

void ReportUnwritten(const TerminalUiState* state, const char* questPath)
{
    if (state->errorShown) return;
    char message[1024];
    if (state->pathTooLong)
        snprintf(message, sizeof message, "%s: the quest file path is longer than 259 bytes", questPath);
    else if (state->noTerminal)
        snprintf(message, sizeof message, "stdin is not a terminal to answer on; give --yes to write without asking");
    else if (state->answeredNo)
        snprintf(message, sizeof message, "answered No; the save file is unchanged");
    else
        snprintf(message, sizeof message, "%s: not written", questPath);
    PrintError(message);
}

void InitTerminalQuestUi(QuestUi* ui, TerminalUiState* state)
{
    memset(ui, 0, sizeof *ui);
    ui->context = state;
    ui->chooseFile = ChooseFromArgument;
    ui->askYesNo = AskOnTerminal;
    ui->showError = PrintCoreError;
}
