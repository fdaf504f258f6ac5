// Paths for the wide ("W") forms of the system's file functions. The program keeps every path in UTF-8 and reaches
// the file system only through the wide forms, so that a name reaches the very file the user named.
#pragma once

#include <wchar.h>

// Room for a path in the wide form, with the terminator: any path of the file layer (kStagedPathSize bytes).
enum { kWidePathUnits = 1280 };

// Gives 1 with the UTF-8 path in wide (room for kWidePathUnits units); 0 with the last error set when it cannot
// be: ERROR_INVALID_NAME for a path that is not UTF-8, ERROR_FILENAME_EXCED_RANGE for one that does not fit.
int WidePath(const char* path, wchar_t* wide);
