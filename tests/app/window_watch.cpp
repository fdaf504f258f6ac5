// Watching the real Sorvane.exe from another process.
#include "window_watch.h"

#include <string.h>

// Sends the message itself because GetWindowText does not fetch the text of a control in another
// process. On a timeout the buffer keeps its empty start.
std::string WindowText(HWND window)
{
    char text[1024] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

std::string WindowClass(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// CreateProcess gets a writable buffer of its own. On success the caller must close both handles
// in process.
int StartProgram(const std::string& exe, const std::string& argument, PROCESS_INFORMATION* process)
{
    std::string line = "\"" + exe + "\"";
    if (!argument.empty()) line += " \"" + argument + "\"";
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, process) ? 1 : 0;
}

// Reads the text without sending a message, so it does not wait for the window's thread.
std::wstring StoredWindowText(HWND window)
{
    wchar_t text[1024] = L"";
    InternalGetWindowText(window, text, 1024);
    return text;
}

int StartProgramWide(const std::string& exe, const std::wstring& argument, PROCESS_INFORMATION* process)
{
    wchar_t wideExe[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, exe.c_str(), -1, wideExe, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(wideExe) + L"\" \"" + argument + L"\"";
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, process) ? 1 : 0;
}

namespace {

struct Search {
    DWORD process;
    const char* captionStart;
    bool mustBeVisible;
    HWND found;
};

// TRUE goes on to the next window, FALSE ends the search. "#32770" is the system's dialog class.
// The rfind at position 0 tests the start only: "Sorvane" matches "Sorvane - demo.bin".
BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    Search* search = (Search*)param;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || WindowClass(window) != "#32770") return TRUE;
    if (search->mustBeVisible && !IsWindowVisible(window)) return TRUE;
    if (WindowText(window).rfind(search->captionStart, 0) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD process, const char* captionStart, bool mustBeVisible)
{
    Search search = {process, captionStart, mustBeVisible, NULL};
    // EnumWindows also returns FALSE when the callback stops it, so only found tells the outcome.
    EnumWindows(MatchWindow, (LPARAM)&search);
    return search.found;
}

HWND WaitForWindow(DWORD process, const char* captionStart, bool mustBeVisible)
{
    DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 is 0x200, or
    // 512 ms.
    while (GetTickCount() - start < kPatienceMs) {
        HWND found = FindProcessWindow(process, captionStart, mustBeVisible);
        if (found) return found;
        Sleep(50);
    }
    return NULL;
}
