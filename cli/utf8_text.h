// Quest names as UTF-8, from the same decoder that gives the window its names.
#pragma once

#include <stdint.h>

#include <string>

enum NameUse {
    kNameForJson,      // every character kept; JSON escapes the controls
    kNameForTerminal,  // controls become U+FFFD too, so a name cannot move the cursor or end the row
};

// Decodes the zero-terminated raw name with DecodeUtf8Name. A leading 0xFEFF or 0xFFFE is dropped as the window
// drops it; units that are no characters (lone surrogates, 0xFFFE, 0xFFFF, 0xFDD0-0xFDEF) become U+FFFD.
// Gives an empty text when the decoder cannot allocate, as the window shows an empty box.
std::string QuestNameToUtf8(const char* rawName, NameUse use);

// Appends the UTF-8 form of one code point of the Basic Multilingual Plane.
void AppendUtf8(std::string* out, uint16_t unit);

// "quest 1001 雪山の試練": a quest as the command line names it in its questions and reports; the number alone
// when the name is empty.
std::string QuestLabel(int32_t number, const char* rawName);

// A path (or any text from outside) as printable UTF-8 (on Windows paths are UTF-8 already), with
// each byte that is not part of well-formed UTF-8 as U+FFFD, and for the terminal controls as U+FFFD too.
std::string PathText(const char* path, NameUse use);
