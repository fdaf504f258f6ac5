// The command line's edges on POSIX systems: stdio streams, isatty, and the arguments as the shell expanded them.
#include "console.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

// Passes output through stdio, while quest bytes are read straight from the descriptor and answers
// through getchar. Since getchar may buffer more than it returns, ReadInputBytes would miss bytes
// already taken by ReadAnswer.
static FILE* StreamOf(OutputStream stream) { return stream == kStandardOutput ? stdout : stderr; }

int WriteText(OutputStream stream, const char* text, size_t size)
{
    FILE* file = StreamOf(stream);
    // The stream's error mark stays set, so one failed write makes later calls give 0 too.
    return fwrite(text, 1, size, file) == size && !ferror(file);
}

int FlushText(OutputStream stream)
{
    FILE* file = StreamOf(stream);
    return fflush(file) == 0 && !ferror(file);
}

int CanAskUser(void) { return isatty(STDIN_FILENO); }

int IsTerminalOutput(OutputStream stream) { return isatty(stream == kStandardOutput ? STDOUT_FILENO : STDERR_FILENO); }

int ReadInputBytes(void* data, size_t size, size_t* got)
{
    *got = 0;
    while (*got < size) {
        // A pipe may give fewer bytes than asked, so the next read continues after those already
        // stored.
        ssize_t n = read(STDIN_FILENO, (char*)data + *got, size - *got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        *got += (size_t)n;
    }
    return 1;
}

int ReadAnswer(std::string* line, int* lineEnded)
{
    line->clear();
    int c;
    while ((c = getchar()) != EOF && c != '\n') *line += (char)c;
    *lineEnded = c == '\n';
    // "ab" cut off by the end of input gives 1 with *lineEnded 0; a bare Enter gives 1 with an
    // empty line.
    return c != EOF || !line->empty();
}

// SIGINT's default action ends the program, and the shell reports it as killed by the signal.
void EndOnInterrupt(void) {}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
