// Code page 932 to UTF-8 through the platform's own table; paths are UTF-8 already.
#include "system_text.h"

#include <windows.h>

// Converts text to UTF-8 by way of UTF-16, asking for the size before each conversion. The length
// -1 counts the terminator as well, so "abc" takes 4 units; a count of 1 (empty text) or 0
// (failure) gives an empty string.
static std::string ToUtf8(UINT codePage, const char* text)
{
    std::string out;
    int units = MultiByteToWideChar(codePage, 0, text, -1, NULL, 0);
    if (units <= 1) return out;
    std::wstring wide((size_t)units, L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, &wide[0], units);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    if (bytes <= 1) return out;
    out.resize((size_t)bytes);
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], bytes, NULL, NULL);
    out.resize((size_t)bytes - 1); // the terminator
    return out;
}

std::string Cp932ToUtf8(const char* text) { return ToUtf8(932, text); }

std::string PathToUtf8(const char* path) { return path; }
