// Text for the wide ("W") forms of the platform's functions. The program keeps paths in UTF-8 and hands them to
// the system in UTF-16, so that a name reaches the very file the user named, whatever the system's code page: the
// code page forms would turn a name they cannot spell into a best-fit look-alike (é into e) and reach another file.
#pragma once

#include <stddef.h>
#include <wchar.h>

// Gives 1 with utf8 as UTF-16 in wide, which has room for units wide characters with the terminator; 0 when utf8
// is not valid UTF-8 or does not fit (wide is then empty).
int Utf8ToWide(const char* utf8, wchar_t* wide, size_t units);

// Gives 1 with wide as UTF-8 in utf8, which has room for size bytes with the terminator; 0 when wide holds a lone
// surrogate or does not fit (utf8 is then empty).
int WideToUtf8(const wchar_t* wide, char* utf8, size_t size);
