// Files named in the wide form, through the platform's own calls.
#include "wide_files_win32.h"

#include <windows.h>

bool WriteWide(const std::wstring& path, const Bytes& bytes)
{
    // Shares nothing while it writes. An existing file is emptied at the open, so a write that
    // fails afterwards does not leave the former content.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL done = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return done && written == bytes.size();
}

Bytes ReadWide(const std::wstring& path)
{
    Bytes bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(file, NULL);
    bytes.resize(size);
    DWORD read = 0;
    // A short read gives nothing rather than part of the file. An empty file skips the read and
    // gives the same result as a failure.
    if (size && (!ReadFile(file, bytes.data(), size, &read, NULL) || read != size)) bytes.clear();
    CloseHandle(file);
    return bytes;
}
