// The path rule on Windows: a name that code page 932 spells is measured as it always was, in the bytes of that
// spelling; one it cannot spell (é, Hangul, an emoji) in UTF-16 units, as the wide forms take it. A
// folder ends with '\\' or '/', or with a drive's ':'. A folder entry is counted in UTF-16 units, as the file
// systems count it.
#include "path_limit.h"

#include <windows.h>
#include <string.h>

#include "wide_text_win32.h"

enum { kCodePage932 = 932 };

extern const char kPathSeparators[] = "\\/:";

int PathWithinLimit(const char* path)
{
    // A path too long even for this buffer is far over the rule; one that is no UTF-8 is left to the file layer,
    // which cannot open it.
    wchar_t wide[kPathBufferSize];
    if (!Utf8ToWide(path, wide, kPathBufferSize)) {
        if (strlen(path) >= kPathBufferSize) return 0;
        return strlen(path) <= kPathLimit;
    }
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide, -1, NULL, 0, NULL, &usedDefault);
    if (bytes > 0 && !usedDefault) return bytes - 1 <= kPathLimit;
    return wcslen(wide) <= kPathLimit;
}

// A character of four UTF-8 bytes is two UTF-16 units, any other one.
size_t FolderEntryLength(const char* name, size_t bytes)
{
    size_t units = 0;
    for (size_t i = 0; i < bytes; i++) {
        unsigned char byte = (unsigned char)name[i];
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}
