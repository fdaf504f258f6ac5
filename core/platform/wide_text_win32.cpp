// UTF-8 and UTF-16 through the system's own converter, strict both ways: a byte or unit that is not text fails
// the conversion rather than becoming a replacement character, which would name another file.
#include "wide_text_win32.h"

#include <windows.h>

int Utf8ToWide(const char* utf8, wchar_t* wide, size_t units)
{
    if (units == 0) return 0;
    wide[0] = L'\0';
    if (units > 0x7FFFFFFF) units = 0x7FFFFFFF;
    int made = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, (int)units);
    if (made <= 0) {
        wide[0] = L'\0';
        return 0;
    }
    return 1;
}

int WideToUtf8(const wchar_t* wide, char* utf8, size_t size)
{
    if (size == 0) return 0;
    utf8[0] = '\0';
    if (size > 0x7FFFFFFF) size = 0x7FFFFFFF;
    int made = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8, (int)size, NULL, NULL);
    if (made <= 0) {
        utf8[0] = '\0';
        return 0;
    }
    return 1;
}
