// The command line's output: stdout checked to the end, stderr for errors and questions.
#include "output.h"

#include "cli_text.h"
#include "exit_status.h"
#include "platform/console.h"
#include "platform/system_error.h"

// Remembers the first failure on stdout and lets it decide the exit status at the end. PrintOut
// and FlushOutput record it through NoteOutputFailure and do nothing on later calls; FinishOutput
// has to come last, since it reads what they left. Results of writes to stderr are ignored.
static int g_outputFailed;
static int g_filesWritten;
static char g_outputReason[128];

static void NoteOutputFailure(void)
{
    if (g_outputFailed) return;
    g_outputFailed = 1;
    // Taken right after the failed call, before another call can replace the system's error.
    DescribeFileFailure(nullptr, g_outputReason, sizeof g_outputReason);
}

void PrintOut(const std::string& text)
{
    if (g_outputFailed) return;
    // Cleared first, so that a reason left by some earlier call is not reported for this write.
    ClearSystemError();
    if (!WriteText(kStandardOutput, text.data(), text.size())) NoteOutputFailure();
}

int FlushOutput(void)
{
    if (g_outputFailed) return 0;
    ClearSystemError();
    if (!FlushText(kStandardOutput)) NoteOutputFailure();
    return !g_outputFailed;
}

// The program names itself as it was installed: sorvane, or sorvane-cli on Windows.
void PrintError(const std::string& message)
{
    std::string line = SORVANE_PROGRAM ": " + message + "\n";
    WriteText(kStandardError, line.data(), line.size());
    FlushText(kStandardError);
}

void PrintPrompt(const std::string& text)
{
    WriteText(kStandardError, text.data(), text.size());
    FlushText(kStandardError);
}

void NoteFilesWritten(void) { g_filesWritten = 1; }

int FinishOutput(int status)
{
    if (!g_outputFailed) {
        ClearSystemError();
        if (!FlushText(kStandardOutput)) NoteOutputFailure();
    }
    if (!g_outputFailed) return status;
    std::string message = Say(kPhraseOutputFailed);
    if (g_outputReason[0]) message += std::string(" (") + g_outputReason + ")";
    if (g_filesWritten) {
        PrintError(message + Say(kPhraseOutputFailedFilesWritten));
        return status;
    }
    // A slot that may be partly written keeps its own status: 1 would say that nothing changed.
    if (status == kExitPartlyWritten) {
        PrintError(message);
        return status;
    }
    PrintError(message);
    return kExitRefused;
}
