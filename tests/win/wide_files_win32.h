// Files named in the wide form, for the Windows tests of names that code page 932 cannot spell: made and read
// directly, beside the program, so that the tests do not go through the paths they check.
#pragma once

#include <string>

#include "fixtures.h"

// Makes or replaces the file at path with bytes; gives false when it cannot.
bool WriteWide(const std::wstring& path, const Bytes& bytes);

// The file's bytes; empty when it cannot be read (missing, or still held by the program that writes it), so that
// a missing file compares unequal to any content.
Bytes ReadWide(const std::wstring& path);
