// Everything the command line prints goes through here, so that a failed write of its output is noticed.
#pragma once

#include <string>

// Writes UTF-8 text to stdout. A failure is remembered for FinishOutput; nothing more is written after it.
void PrintOut(const std::string& text);

// Pushes everything written to stdout so far out now; gives 1 when all of it got out, 0 when any output failed
// (FinishOutput then says why).
int FlushOutput(void);

// Prints the program's name ("sorvane: ", on Windows "sorvane-cli: ") and the message (UTF-8) as one line on
// stderr.
void PrintError(const std::string& message);

// Writes UTF-8 text to stderr as it is (a question, its line end), and pushes it out.
void PrintPrompt(const std::string& text);

// Tells FinishOutput that the command has written the files it was asked to: its status then stays that of the
// files, for exit 1 promises that nothing was written.
void NoteFilesWritten(void);

// Flushes stdout and gives status; when any output could not be written, prints an error line and gives
// kExitRefused, unless the command's files were written (NoteFilesWritten), which the line then says.
int FinishOutput(int status);
