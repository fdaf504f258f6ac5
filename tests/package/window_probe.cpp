// Starts a Sorvane.exe as a user would, on the save file given, and prints what its window shows: the caption
// and the six slots' number and name boxes (code page 932 bytes, as the window holds them); then closes it and
// prints its exit code.
//   package_window_probe SORVANE.EXE SAVE
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "resource.h"

namespace
{

const int kNumberBoxes[] = {
    IDC_SLOT1_NUMBER, IDC_SLOT2_NUMBER, IDC_SLOT3_NUMBER, IDC_SLOT4_NUMBER, IDC_SLOT5_NUMBER, IDC_SLOT6_NUMBER,
};
const int kNameBoxes[] = {
    IDC_SLOT1_NAME, IDC_SLOT2_NAME, IDC_SLOT3_NAME, IDC_SLOT4_NAME, IDC_SLOT5_NAME, IDC_SLOT6_NAME,
};
// Not a measure of speed: only how long to wait for the window before giving up on it.
const DWORD kPatienceMs = 60000;

std::string TextOf(HWND window)
{
    char text[1024] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    Search* search = (Search*)param;
    DWORD process = 0;
    char name[16] = "";
    GetWindowThreadProcessId(window, &process);
    GetClassNameA(window, name, sizeof name);
    if (process != search->process || strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    if (TextOf(window).rfind("Sorvane", 0) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: package_window_probe SORVANE.EXE SAVE\n");
        return 2;
    }
    std::string line = std::string("\"") + argv[1] + "\" \"" + argv[2] + "\"";
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "probe: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }

    Search search = {process.dwProcessId, NULL};
    DWORD start = GetTickCount();
    while (!search.found && GetTickCount() - start < kPatienceMs) {
        EnumWindows(MatchWindow, (LPARAM)&search);
        if (!search.found) Sleep(50);
    }
    if (!search.found) {
        fprintf(stderr, "probe: no window of %s\n", argv[1]);
        TerminateProcess(process.hProcess, 99);
        return 1;
    }

    printf("caption: %s\n", TextOf(search.found).c_str());
    for (int row = 0; row < 6; row++)
        printf("slot %d: %s %s\n", row + 1, TextOf(GetDlgItem(search.found, kNumberBoxes[row])).c_str(),
               TextOf(GetDlgItem(search.found, kNameBoxes[row])).c_str());

    PostMessageA(search.found, WM_CLOSE, 0, 0);
    DWORD code = 12345;
    if (WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    printf("exit: %lu\n", code);
    fflush(stdout);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 0;
}
