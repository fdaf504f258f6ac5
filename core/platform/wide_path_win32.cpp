// UTF-8 paths in the wide form, in the extended-length form where the full path is long.
#include "wide_path_win32.h"

#include <string.h>

#include <windows.h>

#include "wide_text_win32.h"

// Full paths from this length on go in the extended-length form: the plain form takes fewer than MAX_PATH units,
// and a fresh name beside a file that opens must fit too.
enum { kLongPathUnits = 248 };

int WidePath(const char* path, wchar_t* wide)
{
    if (!Utf8ToWide(path, wide, kWidePathUnits)) {
        // A path that is UTF-8 but does not convert does not fit; one that is not UTF-8 is no name.
        int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, NULL, 0);
        SetLastError(needed <= 0 ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (wcsncmp(wide, L"\\\\?\\", 4) == 0 || wcsncmp(wide, L"\\\\.\\", 4) == 0) return 1;
    static const wchar_t kLocal[] = L"\\\\?\\";
    static const wchar_t kShare[] = L"\\\\?\\UNC\\";
    enum { kPrefixUnits = 8 };
    wchar_t full[kWidePathUnits];
    DWORD length = GetFullPathNameW(wide, kWidePathUnits - kPrefixUnits, full, NULL);
    if (length == 0) return 1; // the system's own call reports what is wrong with the path
    if (length >= kWidePathUnits - kPrefixUnits) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (length < kLongPathUnits) return 1;
    if (full[0] == L'\\' && full[1] == L'\\') {
        // \\server\share\... becomes \\?\UNC\server\share\...
        wcscpy(wide, kShare);
        wcscat(wide, full + 2);
    } else {
        wcscpy(wide, kLocal);
        wcscat(wide, full);
    }
    return 1;
}
