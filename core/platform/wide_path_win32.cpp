// UTF-8 paths in the wide form.
#include "wide_path_win32.h"

#include <windows.h>

#include "wide_text_win32.h"

int WidePath(const char* path, wchar_t* wide)
{
    if (Utf8ToWide(path, wide, kWidePathUnits)) return 1;
    // A path that fits in units but does not convert is no UTF-8; one that is UTF-8 but does not convert is long.
    int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, NULL, 0);
    SetLastError(needed <= 0 ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
    return 0;
}
