// The platform's file access on Windows with a fault point before each Win32 step of its whole-file writes and
// its reads. The real source is compiled here again with those calls renamed to the wrappers below, so it
// defines every function of the file access and the core library's own object is never linked in beside it.
#include "file_faults_win32.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <windows.h>

#include <vector>

static HANDLE WINAPI FaultyCreateFileW(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
static DWORD WINAPI FaultyGetFileAttributesW(LPCWSTR);
static BOOL WINAPI FaultySetFileAttributesW(LPCWSTR, DWORD);
static BOOL WINAPI FaultyWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
static BOOL WINAPI FaultyFlushFileBuffers(HANDLE);
static BOOL WINAPI FaultyCreateHardLinkW(LPCWSTR, LPCWSTR, LPSECURITY_ATTRIBUTES);
static BOOL WINAPI FaultyMoveFileExW(LPCWSTR, LPCWSTR, DWORD);
static BOOL WINAPI FaultyDeleteFileW(LPCWSTR);
static BOOL WINAPI FaultySetFileInformationByHandle(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
static BOOL WINAPI FaultyReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
#define CreateFileW FaultyCreateFileW
#define GetFileAttributesW FaultyGetFileAttributesW
#define SetFileAttributesW FaultySetFileAttributesW
#define WriteFile FaultyWriteFile
#define FlushFileBuffers FaultyFlushFileBuffers
#define CreateHardLinkW FaultyCreateHardLinkW
#define MoveFileExW FaultyMoveFileExW
#define DeleteFileW FaultyDeleteFileW
#define SetFileInformationByHandle FaultySetFileInformationByHandle
#define ReadFile FaultyReadFile
#include "platform/file_access_win32.cpp"
#undef CreateFileW
#undef GetFileAttributesW
#undef SetFileAttributesW
#undef WriteFile
#undef FlushFileBuffers
#undef CreateHardLinkW
#undef MoveFileExW
#undef DeleteFileW
#undef SetFileInformationByHandle
#undef ReadFile

namespace
{

struct Armed {
    Win32FaultKind kind;
    bool kill;
    int skip;
};
std::vector<Armed> armed;
int used = 0;

// Gives true when the step is to fail; a kill armed for it ends the process here.
bool Take(Win32FaultKind kind)
{
    for (size_t i = 0; i < armed.size(); i++) {
        if (armed[i].kind != kind) continue;
        if (armed[i].skip > 0) {
            armed[i].skip--;
            return false;
        }
        bool kill = armed[i].kill;
        armed.erase(armed.begin() + (long)i);
        used++;
        if (kill) {
            fflush(NULL);
            TerminateProcess(GetCurrentProcess(), 9);
        }
        return true;
    }
    return false;
}

bool Fails(Win32FaultKind kind, DWORD code)
{
    if (!Take(kind)) return false;
    SetLastError(code);
    return true;
}

bool EndsWith(LPCWSTR path, LPCWSTR end)
{
    size_t length = wcslen(path), endLength = wcslen(end);
    return length >= endLength && _wcsicmp(path + length - endLength, end) == 0;
}

} // namespace

void ArmWin32Fault(Win32FaultKind kind, int skip) { armed.push_back({kind, false, skip}); }
void ArmWin32Kill(Win32FaultKind kind, int skip) { armed.push_back({kind, true, skip}); }

void DisarmWin32Faults()
{
    armed.clear();
    used = 0;
}

int Win32FaultsUsed() { return used; }

// The new file and a copy are made with CREATE_NEW; removal opens with DELETE access only, the look whether the
// target may be replaced with DELETE and FILE_READ_ATTRIBUTES.
static HANDLE WINAPI FaultyCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (disposition == CREATE_NEW &&
        (Fails(kWin32CreateFails, ERROR_DISK_FULL) || Fails(kWin32FolderRefuses, ERROR_WRITE_PROTECT)))
        return INVALID_HANDLE_VALUE;
    if (access == DELETE && Fails(kWin32RemoveFails, ERROR_WRITE_FAULT)) return INVALID_HANDLE_VALUE;
    if (access == (DELETE | FILE_READ_ATTRIBUTES) && Fails(kWin32ProbeFails, ERROR_WRITE_FAULT))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

static DWORD WINAPI FaultyGetFileAttributesW(LPCWSTR path)
{
    if (Fails(kWin32LookFails, ERROR_READ_FAULT)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(path);
}

static BOOL WINAPI FaultySetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    if (Fails(kWin32AttributesFail, ERROR_WRITE_FAULT)) return FALSE;
    return SetFileAttributesW(path, attributes);
}

static BOOL WINAPI FaultyWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (Fails(kWin32WriteFails, ERROR_DISK_FULL)) {
        if (written) *written = 0;
        return FALSE;
    }
    return WriteFile(file, data, size, written, overlapped);
}

static BOOL WINAPI FaultyFlushFileBuffers(HANDLE file)
{
    if (Fails(kWin32FlushFails, ERROR_WRITE_FAULT)) return FALSE;
    return FlushFileBuffers(file);
}

static BOOL WINAPI FaultyCreateHardLinkW(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES security)
{
    if (Fails(kWin32LinkFails, ERROR_WRITE_FAULT) || Fails(kWin32NoLinks, ERROR_NOT_SUPPORTED)) return FALSE;
    BOOL done = CreateHardLinkW(link, existing, security);
    if (done && Fails(kWin32LinkDoneButFails, ERROR_WRITE_FAULT)) return FALSE;
    return done;
}

static BOOL WINAPI FaultyMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (EndsWith(to, L".bak") ? Fails(kWin32BackupMoveFails, ERROR_WRITE_FAULT)
                              : Fails(kWin32MoveFails, ERROR_WRITE_FAULT))
        return FALSE;
    BOOL done = MoveFileExW(from, to, flags);
    if (done && Fails(kWin32MoveDoneButFails, ERROR_WRITE_FAULT)) return FALSE;
    return done;
}

static BOOL WINAPI FaultyDeleteFileW(LPCWSTR path)
{
    if (Fails(kWin32RemoveFails, ERROR_WRITE_FAULT)) return FALSE;
    BOOL done = DeleteFileW(path);
    if (done && Fails(kWin32RemoveDoneButFails, ERROR_WRITE_FAULT)) return FALSE;
    return done;
}

static BOOL WINAPI FaultySetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                                    DWORD size)
{
    // Only a mark that sets the removal fails: taking one back is the undo.
    if (kind == FileDispositionInfo && ((FILE_DISPOSITION_INFO*)info)->DeleteFile &&
        Fails(kWin32MarkFails, ERROR_WRITE_FAULT))
        return FALSE;
    return SetFileInformationByHandle(file, kind, info, size);
}

// A read of a file fails (ERROR_READ_FAULT) once armed.
static BOOL WINAPI FaultyReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (Fails(kWin32ReadFails, ERROR_READ_FAULT)) {
        if (got) *got = 0;
        return FALSE;
    }
    return ReadFile(file, buffer, size, got, overlapped);
}
