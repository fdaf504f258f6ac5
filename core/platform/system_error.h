// Why a file operation failed, in English on every platform and whatever the system's language; one
// implementation per platform.
#pragma once

#include <stddef.h>

// Forgets the last system error, so that a later failure that records none gives no stale reason.
void ClearSystemError(void);

// Why the last file operation on path failed: "a folder, not a file" or "not a regular file" when path names
// such a thing, else the system's error text without a final period. Empty when no error was recorded. Call it
// right after the failure, before anything else can change the system's last error.
void DescribeFileFailure(const char* path, char* out, size_t size);

// As DescribeFileFailure, for the system's code that a call gave back (errno's, or GetLastError's on Windows).
void DescribeFileError(int code, const char* path, char* out, size_t size);
