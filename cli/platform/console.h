// What the command line does differently on Windows and elsewhere at its edges: where its text goes, whether a
// question can be answered, reading the answer, and its arguments. One implementation per platform.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

enum OutputStream {
    kStandardOutput,
    kStandardError,
};

// Writes UTF-8 text: to a Windows console as UTF-16, so that every name shows whatever its code page; anywhere
// else as the bytes themselves, so that a file or a pipe also takes a quest file's bytes unchanged. Gives 1 when the
// text was handed on; 0 when the write failed, with the reason left for DescribeFileFailure.
int WriteText(OutputStream stream, const char* text, size_t size);

// Makes sure that everything written so far has reached the stream's file; gives 1 when it has, 0 as WriteText.
int FlushText(OutputStream stream);

// Gives 1 when stdin is a terminal (a console on Windows) that the user can answer a question on.
int CanAskUser(void);

// Gives 1 when the stream goes to a terminal (a console on Windows): no place for a quest file's bytes.
int IsTerminalOutput(OutputStream stream);

// Reads stdin's bytes as they are (never translated, on Windows neither) into data until size bytes or the end
// of the input; gives 1 with their count in *got, 0 when a read failed, with the reason left for
// DescribeFileFailure.
int ReadInputBytes(void* data, size_t size, size_t* got);

// Reads one line that the user typed, as UTF-8 without its line end; gives 0 at the end of input. *lineEnded is 1
// when the terminal has moved to a new line (Enter was pressed), 0 when the input ended in the middle of the line.
int ReadAnswer(std::string* line, int* lineEnded);

// Makes Ctrl+C and Ctrl+Break end the program with a status that says so, never 0: on Windows the system's own
// STATUS_CONTROL_C_EXIT, which Wine's default handler does not give (it ends the program with 0, which a script
// takes for done); elsewhere the signal's default already ends it so. At a question nothing has been written yet; a
// write under way when it comes is left as a kill leaves it (core/write/staged_write.h).
void EndOnInterrupt(void);

// The arguments after the program's name as the platform gives them; on Windows as UTF-8 from the wide command
// line (argc and argv are not used there), and a file argument with * or ? becomes the files it matches, in name
// order, as a Windows user expects of a command line program. A pattern that matches nothing stays as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);
