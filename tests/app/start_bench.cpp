// Times the window's start, for scripts/bench-start-wine.sh: from the start of the process to its main window
// shown with all six slots filled, for several programs in turn (the first is the floor), then prints each one's
// median and its ratio to the floor's. It reports figures only: the machine is shared and noisy.
//   start_bench.exe RUNS SAVE LABEL EXE [LABEL EXE ...]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resource.h"
#include "window_watch.h"

namespace {

// The slot's number box holds text: asked through the window's own message loop, so it answers once it runs.
bool Filled(HWND window, int control)
{
    char text[16] = "";
    DWORD_PTR length = 0;
    HWND box = GetDlgItem(window, control);
    return box && SendMessageTimeoutA(box, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_NORMAL, 5000, &length) &&
           length > 0;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return (double)(to.QuadPart - from.QuadPart) / (double)frequency.QuadPart;
}

// Milliseconds from the start of the process to its window shown and filled; negative when it never came.
double TimeOneStart(const std::string& exe, const std::string& save)
{
    std::string line = "\"" + exe + "\" \"" + save + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return -1;
    double elapsed = -1;
    for (;;) {
        HWND main = FindProcessWindow(process.dwProcessId, "Sorvane");
        QueryPerformanceCounter(&now);
        if (main && Filled(main, IDC_SLOT6_NUMBER) && Filled(main, IDC_SLOT1_NUMBER)) {
            elapsed = 1000 * Seconds(start, now, frequency);
            PostMessageA(main, WM_CLOSE, 0, 0);
            break;
        }
        if (Seconds(start, now, frequency) > 60 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 3) % 2) {
        fprintf(stderr, "usage: start_bench RUNS SAVE LABEL EXE [LABEL EXE ...]\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    std::string save = argv[2];
    size_t programs = (size_t)(argc - 3) / 2;
    std::vector<std::vector<double>> times(programs);
    // One start of each first, not counted: the system's libraries come into the cache.
    for (size_t p = 0; p < programs; p++) TimeOneStart(argv[4 + 2 * p], save);
    for (int run = 0; run < runs; run++) {
        for (size_t p = 0; p < programs; p++) {
            double ms = TimeOneStart(argv[4 + 2 * p], save);
            if (ms < 0) {
                fprintf(stderr, "%s: the window never came\n", argv[3 + 2 * p]);
                return 1;
            }
            times[p].push_back(ms);
            Sleep(100);
        }
    }
    double floor = Median(times[0]);
    printf("%-24s %12s %10s %10s %8s\n", "program", "median (ms)", "min (ms)", "max (ms)", "x floor");
    for (size_t p = 0; p < programs; p++) {
        double median = Median(times[p]);
        printf("%-24s %12.1f %10.1f %10.1f %8.2f\n", argv[3 + 2 * p], median,
               *std::min_element(times[p].begin(), times[p].end()), *std::max_element(times[p].begin(), times[p].end()),
               median / floor);
    }
    printf("%d runs each, alternating, after one start of each not counted\n", runs);
    return 0;
}
