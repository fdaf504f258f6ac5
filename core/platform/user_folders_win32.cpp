// The user's folders on Windows: %LOCALAPPDATA%, read and made in the wide form, so that a folder whose name code
// page 932 cannot spell still serves.
#include "user_folders.h"

#include <string.h>
#include <wchar.h>

#include <windows.h>

#include "wide_path_win32.h"
#include "wide_text_win32.h"

// The variable's value in UTF-8; 0 when it is unset, empty or too long.
static int Variable(const wchar_t* name, char* out)
{
    wchar_t value[kWidePathUnits];
    DWORD length = GetEnvironmentVariableW(name, value, kWidePathUnits);
    if (length == 0 || length >= kWidePathUnits) return 0;
    return WideToUtf8(value, out, kStagedPathSize);
}

int HistoryRootFolder(char* folder)
{
    folder[0] = '\0';
    char chosen[kStagedPathSize];
    if (Variable(L"SORVANE_HISTORY", chosen)) {
        if (strcmp(chosen, "off") == 0) return 0;
        memcpy(folder, chosen, strlen(chosen) + 1);
        return 1;
    }
    static const char kOwn[] = "\\Sorvane\\history";
    char local[kStagedPathSize];
    if (!Variable(L"LOCALAPPDATA", local) || strlen(local) + sizeof kOwn > (size_t)kStagedPathSize) return -1;
    strcpy(folder, local);
    strcat(folder, kOwn);
    return 1;
}

int FullPathOf(const char* path, char* full)
{
    wchar_t wide[kWidePathUnits], absolute[kWidePathUnits];
    if (!Utf8ToWide(path, wide, kWidePathUnits)) return 0;
    DWORD length = GetFullPathNameW(wide, kWidePathUnits, absolute, NULL);
    if (length == 0 || length >= kWidePathUnits) return 0;
    return WideToUtf8(absolute, full, kStagedPathSize);
}
