// The second try at removing a name that the system was to remove as its file closed (file_access_win32.cpp): a
// removal at the close that fails says nothing, and leaves the file under its name.
#pragma once

#include <wchar.h>

// Removes the file at wide (a wide path) should it still be there under that very name: one that differs in case
// alone is another file (a folder that tells case apart), and a file that another program holds without sharing
// its deletion stays. A look that fails is made once more, so that one failed look does not leave the file either.
// The last error is kept.
void RemoveNameIfStill(const wchar_t* wide);
