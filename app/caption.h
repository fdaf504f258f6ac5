// The main window's caption: "Sorvane - " and the current file's title.
#pragma once

#include <stddef.h>
#include <wchar.h>

#include "quest_ui.h"

enum {
    kTitleLimit = kFileTitleBufferSize - 1,  // the most bytes of a title that the caption shows
    kCaptionSize = sizeof "Sorvane - " - 1 + kTitleLimit + 1,
};

// The length of the longest start of text, at most limit bytes, that ends after a whole code page 932
// character: a lead byte is never kept without its trail byte.
size_t WholeCharacterLength(const char* text, size_t limit);

// Copies the whole characters of text that fit into size - 1 bytes, and a terminator.
void CopyWholeCharacters(char* out, size_t size, const char* text);

// Writes "Sorvane - " and the whole characters of title that fit in kTitleLimit bytes.
void FormatCaption(char* out, const char* title);

// For a title that code page 932 cannot spell, the same rules in UTF-16 units: the longest start of text, at
// most limit units, that does not end inside a surrogate pair.
size_t WholeUnitLength(const wchar_t* text, size_t limit);
void CopyWholeUnits(wchar_t* out, size_t size, const wchar_t* text);
// Writes L"Sorvane - " and the whole characters of title that fit in kTitleLimit units.
void FormatWideCaption(wchar_t* out, const wchar_t* title);
