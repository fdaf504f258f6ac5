// Code page 932 spellings without best fit: WC_NO_BEST_FIT_CHARS keeps é from becoming e, and the used-default
// flag tells of any character that has no form.
#include "cp932_spelling.h"

#include <windows.h>

enum { kCodePage932 = 932 };

int SpellInCp932(const wchar_t* text, char* out, size_t size)
{
    if (size == 0) return 0;
    out[0] = '\0';
    BOOL usedDefault = FALSE;
    int made = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, text, -1, out, (int)size, NULL, &usedDefault);
    if (made <= 0 || usedDefault) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}
