// Starts a Sorvane.exe as a user would, on the save file given, and prints what its window shows: the caption
// and the six slots' number and name boxes (code page 932 bytes, as the window holds them); then closes it and
// prints its exit code.
//   package_window_probe SORVANE.EXE SAVE
#include <stdio.h>

#include <string>

#include "window_watch.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: package_window_probe SORVANE.EXE SAVE\n");
        return 2;
    }
    PROCESS_INFORMATION process;
    if (!StartProgram(argv[1], argv[2], &process)) {
        fprintf(stderr, "probe: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HWND window = WaitForWindow(process.dwProcessId, "Sorvane");
    if (!window) {
        fprintf(stderr, "probe: no window of %s\n", argv[1]);
        TerminateProcess(process.hProcess, 99);
        return 1;
    }

    printf("caption: %s\n", WindowText(window).c_str());
    for (int row = 0; row < 6; row++)
        printf("slot %d: %s %s\n", row + 1, WindowText(GetDlgItem(window, kSlotNumberBoxes[row])).c_str(),
               WindowText(GetDlgItem(window, kSlotNameBoxes[row])).c_str());

    PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD code = 12345;
    if (WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    printf("exit: %lu\n", code);
    fflush(stdout);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 0;
}
