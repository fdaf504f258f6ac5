// Texts that come from the core or the system, as the UTF-8 that the command line prints; one implementation per
// platform.
#pragma once

#include <string>

// Converts zero-terminated code page 932 text (the core's sentences and questions) to UTF-8; a byte that does not
// convert becomes a replacement character.
std::string Cp932ToUtf8(const char* text);

// A path as the core holds it (UTF-8 on Windows, bytes elsewhere) as UTF-8 for printing.
std::string PathToUtf8(const char* path);
