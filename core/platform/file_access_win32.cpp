// File access on Windows: the runtime's fopen_s, and the platform's own handles for the exclusive size test.
#include "file_access.h"

#include <windows.h>

FILE* OpenStream(const char* path, const char* mode)
{
    FILE* stream = NULL;
    if (fopen_s(&stream, path, mode) != 0) return NULL;
    return stream;
}

int OpenExclusiveFile(const char* path, ExclusiveFile* file)
{
    HANDLE handle = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    file->handle = (intptr_t)handle;
    return 1;
}

uint64_t ExclusiveFileSize(const ExclusiveFile* file)
{
    // The high half too: a file 4 GiB larger than a save file is not a save file.
    DWORD high = 0;
    DWORD low = GetFileSize((HANDLE)file->handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    return ((uint64_t)high << 32) | low;
}

void CloseExclusiveFile(ExclusiveFile* file)
{
    CloseHandle((HANDLE)file->handle);
    file->handle = (intptr_t)INVALID_HANDLE_VALUE;
}

// Identifies a file by its volume and index, which every spelling of its path shares.
static int IdentifyFile(const char* path, BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    BOOL done = GetFileInformationByHandle(handle, info);
    CloseHandle(handle);
    return done ? 1 : 0;
}

int IsSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    if (!IdentifyFile(a, &first) || !IdentifyFile(b, &second)) return 0;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}
