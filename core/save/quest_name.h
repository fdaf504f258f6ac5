// Quest names are stored as UTF-8; the program shows every text in code page 932.
#pragma once

#include <stdint.h>

// Decodes the zero-terminated name into 16-bit units (never surrogate pairs), zero-terminated.
// The decoder does not validate: see the walk in quest_name.cpp. Gives a new buffer to free(), or null when it
// cannot allocate.
uint16_t* DecodeUtf8Name(const char* name);

// Converts zero-terminated units to zero-terminated code page 932 text, a unit at a time; a leading 0xFEFF or
// 0xFFFE is dropped and a unit with no code-page-932 form becomes one space. Gives a new buffer to free() of
// 2 x (units + 1) bytes, or null for a null input or when it cannot allocate.
char* EncodeCp932(const uint16_t* units);

// DecodeUtf8Name then EncodeCp932; gives the display text (to free()) or null.
char* QuestNameToDisplay(const char* name);
