// The file operations whose form differs between Windows and elsewhere, outside the table of file calls
// (file_calls.h); one implementation per platform.
//
// Paths: on Windows every path given here is UTF-8 and reaches the file system through the wide forms of the
// system's functions, so a name that no code page can spell still names its own file; a path that is not valid
// UTF-8 fails as an invalid name (ERROR_INVALID_NAME). Elsewhere paths are the bytes the file system takes.
#pragma once

// Gives 1 when both paths name one existing file, however each is spelled; 0 otherwise (also when either is missing).
int IsSameFile(const char* a, const char* b);
