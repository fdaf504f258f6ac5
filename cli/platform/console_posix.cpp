// The command line's edges on POSIX systems: stdio streams, isatty, and the arguments as the shell expanded them.
#include "console.h"

#include <stdio.h>
#include <unistd.h>

static FILE* StreamOf(OutputStream stream) { return stream == kStandardOutput ? stdout : stderr; }

int WriteText(OutputStream stream, const char* text, size_t size)
{
    FILE* file = StreamOf(stream);
    return fwrite(text, 1, size, file) == size && !ferror(file);
}

int FlushText(OutputStream stream)
{
    FILE* file = StreamOf(stream);
    return fflush(file) == 0 && !ferror(file);
}

int CanAskUser(void) { return isatty(STDIN_FILENO); }

int ReadAnswer(std::string* line)
{
    line->clear();
    int c;
    while ((c = getchar()) != EOF && c != '\n') *line += (char)c;
    return c != EOF || !line->empty();
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
