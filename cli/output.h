// Everything the command line prints goes through here, so that a failed write of its output is noticed.
#pragma once

#include <string>

// Writes UTF-8 text to stdout. A failure is remembered for FinishOutput; nothing more is written after it.
void PrintOut(const std::string& text);

// Prints "sorvane: " and the message (UTF-8) as one line on stderr.
void PrintError(const std::string& message);

// Writes UTF-8 text to stderr as it is (a question, its line end), and pushes it out.
void PrintPrompt(const std::string& text);

// Flushes stdout and gives status, or kExitRefused after an error line when any output could not be written.
int FinishOutput(int status);
