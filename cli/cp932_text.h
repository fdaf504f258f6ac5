// The core's texts (error sentences, questions) are code page 932 on every platform; the terminal gets UTF-8.
#pragma once

#include <string>

// Converts zero-terminated code page 932 text to UTF-8; a byte that does not convert becomes U+FFFD.
std::string Cp932ToUtf8(const char* text);
