// The wide command line in UTF-8, for the window and the command line alike.
#include "command_line_win32.h"

#include <windows.h>

#include "wide_text_win32.h"

// The C runtime's own wide argument vector, parsed by the rules every Windows C program's arguments follow. The
// runtime is loaded in every program of the toolchain already; CommandLineToArgvW is the shell's library's, which
// the program would then import, and load at every start, for this alone.
extern "C" {
struct RuntimeStartupInfo {
    int newMode;
};
__declspec(dllimport) int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                                                 int expandWildcards, RuntimeStartupInfo* startup);
}

// Measures each argument, then converts them all into one block; both passes rely on the same
// sizes, terminator included.
static int Utf8Size(const wchar_t* wide)
{
    int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, NULL, 0, NULL, NULL);
    // A failed measure gives 0, yet the empty string put in its place needs a byte for its
    // terminator.
    return bytes > 0 ? bytes : 1;
}

int TakeWideCommandLine(int* argc, char*** argv)
{
    static char* none[] = {NULL};
    *argc = 0;
    *argv = none;
    int count = 0;
    wchar_t** wide = NULL;
    wchar_t** environment = NULL;
    // No wildcard expansion: a save file's name is taken as typed; the command line expands its own patterns.
    RuntimeStartupInfo startup = {0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0 || !wide || count < 0) return 0;

    size_t size = (size_t)(count + 1) * sizeof(char*);
    for (int i = 0; i < count; i++) size += (size_t)Utf8Size(wide[i]);
    char** block = (char**)LocalAlloc(LMEM_FIXED, size);
    if (!block) return 0;
    char* text = (char*)(block + count + 1);
    for (int i = 0; i < count; i++) {
        int bytes = Utf8Size(wide[i]);
        if (!WideToUtf8(wide[i], text, (size_t)bytes)) text[0] = '\0';
        block[i] = text;
        text += bytes;
    }
    block[count] = NULL;
    *argc = count;
    *argv = block;
    return 1;
}
