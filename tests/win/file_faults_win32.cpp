// The platform's file access on Windows with a fault point before each Win32 step of its whole-file writes and
// in its streams. The real source is compiled here again with those calls renamed to the wrappers below, so it
// defines every function of the file access and the core library's own object is never linked in beside it.
#include "file_faults_win32.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include <vector>

static HANDLE WINAPI FaultyCreateFileW(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
static BOOL WINAPI FaultyWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
static BOOL WINAPI FaultyFlushFileBuffers(HANDLE);
static BOOL WINAPI FaultyReplaceFileW(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID);
static BOOL WINAPI FaultyMoveFileExW(LPCWSTR, LPCWSTR, DWORD);
static errno_t FaultyWfopenS(FILE**, const wchar_t*, const wchar_t*);
#define CreateFileW FaultyCreateFileW
#define WriteFile FaultyWriteFile
#define FlushFileBuffers FaultyFlushFileBuffers
#define ReplaceFileW FaultyReplaceFileW
#define MoveFileExW FaultyMoveFileExW
#define _wfopen_s FaultyWfopenS
#include "platform/file_access_win32.cpp"
#undef CreateFileW
#undef WriteFile
#undef FlushFileBuffers
#undef ReplaceFileW
#undef MoveFileExW
#undef _wfopen_s

namespace {

std::vector<Win32FaultKind> armed;
int used = 0;

bool Take(Win32FaultKind kind)
{
    for (size_t i = 0; i < armed.size(); i++) {
        if (armed[i] != kind) continue;
        armed.erase(armed.begin() + (long)i);
        used++;
        return true;
    }
    return false;
}

}  // namespace

void ArmWin32Fault(Win32FaultKind kind) { armed.push_back(kind); }

void DisarmWin32Faults()
{
    armed.clear();
    used = 0;
}

int Win32FaultsUsed() { return used; }

// Only the new file is made with CREATE_NEW.
static HANDLE WINAPI FaultyCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (disposition == CREATE_NEW) {
        if (Take(kWin32CreateFails)) {
            SetLastError(ERROR_DISK_FULL);
            return INVALID_HANDLE_VALUE;
        }
        if (Take(kWin32FolderRefuses)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    return CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

static BOOL WINAPI FaultyWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (Take(kWin32WriteFails)) {
        if (written) *written = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return WriteFile(file, data, size, written, overlapped);
}

static BOOL WINAPI FaultyFlushFileBuffers(HANDLE file)
{
    if (Take(kWin32FlushFails)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return FlushFileBuffers(file);
}

static BOOL WINAPI FaultyReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                      LPVOID exclude, LPVOID reserved)
{
    if (Take(kWin32ReplaceFails)) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    }
    if (Take(kWin32ReplaceHalfWay)) {
        // As the platform documents it: the former file is under the backup name, the new one under its own.
        if (!MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING)) return FALSE;
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        return FALSE;
    }
    return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}

static BOOL WINAPI FaultyMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (Take(kWin32MoveFails)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveFileExW(from, to, flags);
}

// A stream for reading whose descriptor is then swapped for one open for writing only: it seeks as usual, but
// every read of the file is an error.
static errno_t FaultyWfopenS(FILE** stream, const wchar_t* path, const wchar_t* mode)
{
    errno_t opened = _wfopen_s(stream, path, mode);
    if (opened != 0 || wcscmp(mode, L"rb") != 0 || !Take(kWin32ReadFails)) return opened;
    int writeOnly = _wopen(path, _O_WRONLY | _O_BINARY);
    if (writeOnly >= 0) {
        _dup2(writeOnly, _fileno(*stream));
        _close(writeOnly);
    }
    return 0;
}
