// The command line's edges on Windows: a console gets UTF-16 through WriteConsoleW and is read with
// ReadConsoleW; a file or pipe gets the UTF-8 bytes; the arguments come from the wide command line, and those
// with wildcards are expanded here, since cmd leaves that to the program.
#include "console.h"

#include <windows.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>

#include "folders.h"
#include "platform/command_line_win32.h"
#include "platform/path.h"
#include "platform/wide_text_win32.h"

static HANDLE HandleOf(OutputStream stream)
{
    return GetStdHandle(stream == kStandardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

static int IsConsole(HANDLE handle)
{
    DWORD mode;
    return handle != NULL && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

static int WriteToConsole(HANDLE handle, const char* text, size_t size)
{
    int units = MultiByteToWideChar(CP_UTF8, 0, text, (int)size, NULL, 0);
    if (units <= 0) return 0;
    std::wstring wide((size_t)units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, (int)size, &wide[0], units);
    // A console takes a long text in pieces.
    for (size_t done = 0; done < wide.size();) {
        DWORD chunk = (DWORD)std::min<size_t>(wide.size() - done, 8192);
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, NULL) || written == 0) return 0;
        done += written;
    }
    return 1;
}

int WriteText(OutputStream stream, const char* text, size_t size)
{
    if (size == 0) return 1;
    HANDLE handle = HandleOf(stream);
    if (handle == NULL || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (IsConsole(handle)) return WriteToConsole(handle, text, size);
    for (size_t done = 0; done < size;) {
        DWORD written = 0;
        if (!WriteFile(handle, text + done, (DWORD)(size - done), &written, NULL) || written == 0) return 0;
        done += written;
    }
    return 1;
}

// Nothing is held back: every WriteText has already handed its bytes to the system.
int FlushText(OutputStream stream)
{
    (void)stream;
    return 1;
}

int CanAskUser(void) { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

int IsTerminalOutput(OutputStream stream) { return IsConsole(HandleOf(stream)); }

// Straight from the handle: the C runtime's stdin is in text mode, which would end a quest file at its first byte
// 0x1A and take CR LF for LF.
int ReadInputBytes(void* data, size_t size, size_t* got)
{
    *got = 0;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == NULL || input == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    while (*got < size) {
        DWORD read = 0;
        if (!ReadFile(input, (char*)data + *got, (DWORD)(size - *got), &read, NULL)) {
            // The writing end of a pipe closed: the end of the input.
            if (GetLastError() == ERROR_BROKEN_PIPE) break;
            return 0;
        }
        if (read == 0) break;
        *got += read;
    }
    return 1;
}

// The console reads a line only once Enter is pressed, and echoes it: the cursor is then on a new line, also after
// Ctrl+Z, which comes with its Enter.
int ReadAnswer(std::string* line, int* lineEnded)
{
    line->clear();
    *lineEnded = 1;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring typed;
    for (;;) {
        wchar_t unit;
        DWORD read = 0;
        if (!ReadConsoleW(input, &unit, 1, &read, NULL) || read == 0) {
            *lineEnded = 0;
            break;
        }
        if (unit == L'\n') {
            int bytes = WideCharToMultiByte(CP_UTF8, 0, typed.data(), (int)typed.size(), NULL, 0, NULL, NULL);
            line->resize(bytes > 0 ? (size_t)bytes : 0);
            if (bytes > 0)
                WideCharToMultiByte(CP_UTF8, 0, typed.data(), (int)typed.size(), &(*line)[0], bytes, NULL, NULL);
            if (!line->empty() && line->back() == '\r') line->pop_back();
            return 1;
        }
        // Ctrl+Z at the start of a line is the console's end of input.
        if (unit == 0x1A && typed.empty()) return 0;
        typed += unit;
    }
    return !typed.empty();
}

// Runs on a thread of its own that the system starts for the key. A question waiting for its answer writes
// nothing, so ending at once leaves every file as it was; the prompt's line is ended first.
static BOOL WINAPI EndOnConsoleInterrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (IsConsole(HandleOf(kStandardError))) WriteText(kStandardError, "\n", 1);
    ExitProcess((UINT)STATUS_CONTROL_C_EXIT);
    return TRUE;
}

void EndOnInterrupt(void) { SetConsoleCtrlHandler(EndOnConsoleInterrupt, TRUE); }

static int HasWildcard(const std::string& argument)
{
    if (argument.empty() || argument[0] == '-') return 0;
    return argument.find_first_of("*?") != std::string::npos;
}

// A name as the program holds it: UTF-8. A unit that is no text (a lone surrogate) has no UTF-8 form, and an
// empty name, which opens nothing, stands for it rather than a look-alike that could name another file.
static std::string WideToProgramText(const wchar_t* wide)
{
    int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, NULL, 0, NULL, NULL);
    if (bytes <= 1) return std::string();
    std::string text((size_t)bytes, '\0');
    if (!WideToUtf8(wide, &text[0], (size_t)bytes)) return std::string();
    text.resize((size_t)bytes - 1);  // the terminator
    return text;
}

static std::wstring ProgramTextToWide(const std::string& text)
{
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, NULL, 0);
    if (units <= 1) return std::wstring();
    std::wstring wide((size_t)units, L'\0');
    if (!Utf8ToWide(text.c_str(), &wide[0], (size_t)units)) return std::wstring();
    wide.resize((size_t)units - 1);
    return wide;
}

static void ExpandPattern(const std::string& pattern, std::vector<std::string>* out)
{
    std::vector<std::wstring> names;
    std::wstring widePattern = ProgramTextToWide(pattern);
    WIN32_FIND_DATAW found;
    HANDLE search = widePattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(widePattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (names.empty()) {
        out->push_back(pattern); // the command then says that this file cannot be opened
        return;
    }
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
    std::string folder = pattern.substr(0, FolderPartLength(pattern.c_str(), kPathSeparators));
    for (const std::wstring& name : names) out->push_back(folder + WideToProgramText(name.c_str()));
}

// The arguments as typed, from the wide command line: the runtime's argv would be in the system's code page,
// which spells an accented or Hangul name as a look-alike of another file.
std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::vector<std::string> arguments;
    int count = 0;
    char** typed = NULL;
    TakeWideCommandLine(&count, &typed);
    for (int i = 1; i < count; i++) {
        std::string argument = typed[i];
        if (HasWildcard(argument))
            ExpandPattern(argument, &arguments);
        else
            arguments.push_back(argument);
    }
    return arguments;
}
