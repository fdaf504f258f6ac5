// The caption shows the file title, cut only between whole characters: code page 932 ones for a title it spells,
// UTF-16 ones (never half a surrogate pair) for one it cannot.
#include "caption.h"

#include <windows.h>
#include <string.h>

enum { kCodePage932 = 932 };

size_t WholeCharacterLength(const char* text, size_t limit)
{
    size_t length = 0;
    while (text[length] != '\0') {
        size_t step = 1;
        if (IsDBCSLeadByteEx(kCodePage932, (BYTE)text[length])) {
            // A lead byte at the very end lost its trail byte to an earlier cut.
            if (text[length + 1] == '\0') break;
            step = 2;
        }
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

void CopyWholeCharacters(char* out, size_t size, const char* text)
{
    size_t length = WholeCharacterLength(text, size - 1);
    memcpy(out, text, length);
    out[length] = '\0';
}

void FormatCaption(char* out, const char* title)
{
    char shown[kTitleLimit + 1];
    CopyWholeCharacters(shown, sizeof shown, title);
    wsprintfA(out, "Sorvane - %s", shown);
}

size_t WholeUnitLength(const wchar_t* text, size_t limit)
{
    size_t length = 0;
    while (text[length] != L'\0') {
        size_t step = 1;
        if (text[length] >= 0xD800 && text[length] <= 0xDBFF && text[length + 1] >= 0xDC00 &&
            text[length + 1] <= 0xDFFF)
            step = 2;
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

void CopyWholeUnits(wchar_t* out, size_t size, const wchar_t* text)
{
    size_t length = WholeUnitLength(text, size - 1);
    memcpy(out, text, length * sizeof *text);
    out[length] = L'\0';
}

void FormatWideCaption(wchar_t* out, const wchar_t* title)
{
    static const wchar_t kPrefix[] = L"Sorvane - ";
    size_t prefix = sizeof kPrefix / sizeof *kPrefix - 1;
    memcpy(out, kPrefix, prefix * sizeof *kPrefix);
    CopyWholeUnits(out + prefix, kTitleLimit + 1, title);
}
