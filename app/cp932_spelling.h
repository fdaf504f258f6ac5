// Whether code page 932 spells a name exactly: what the window shows, and the 259-byte and 64-byte rules, go by
// that spelling when it exists.
#pragma once

#include <stddef.h>
#include <wchar.h>

// Gives 1 with text's code page 932 spelling in out (size bytes with the terminator) when every character has
// its own form there; 0 when one has none (a best-fit look-alike such as é for e does not count) or it does not
// fit, with out empty.
int SpellInCp932(const wchar_t* text, char* out, size_t size);
