// File access on Windows: the runtime's _wfopen_s, and the platform's own handles for the exclusive size test and
// the calls of the whole-file writes (whose steps are core/write/staged_write.cpp). Paths come in UTF-8 and reach the
// file system only in the wide form. Calls that another program can block for a moment (a scanner or sync client
// holding the file) are tried again for a while.
#include "file_access.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "file_calls.h"
#include "fresh_name.h"
#include "name_removal_win32.h"
#include "path.h"
#include "retry_policy.h"
#include "wide_path_win32.h"
#include "wide_text_win32.h"

// Another program holds the file, or it is being deleted: what a short wait can cure.
static int IsBriefHold(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

// Waits before try number attempt + 1 of a step that failed with a brief hold; gives 0, with the step's error
// kept as the last error, when the step is not to be tried again.
static int WaitToRetry(int attempt)
{
    DWORD code = GetLastError();
    int pause = IsBriefHold(code) ? RetryPause(attempt) : -1;
    if (pause >= 0) Sleep((DWORD)pause);
    SetLastError(code);
    return pause >= 0;
}

// The system's file calls on UTF-8 paths, each tried again while the file is briefly held. A path that has no
// wide form fails as the system would fail a bad name.
static HANDLE OpenHandle(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes = 0)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return INVALID_HANDLE_VALUE;
    for (int attempt = 0;; attempt++) {
        HANDLE handle =
            CreateFileW(wide, access, share, NULL, disposition, attributes ? attributes : FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE || !WaitToRetry(attempt)) return handle;
    }
}

static DWORD AttributesOf(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(wide);
}

static BOOL SetAttributesOf(const char* path, DWORD attributes)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return FALSE;
    for (int attempt = 0;; attempt++) {
        if (SetFileAttributesW(wide, attributes)) return TRUE;
        if (!WaitToRetry(attempt)) return FALSE;
    }
}

// A read-only file under to (an older backup) loses that attribute for the move, and keeps it should it stay.
static int MoveOver(const char* from, const char* to, char* displaced)
{
    displaced[0] = '\0'; // MoveFileExW replaces in one step
    wchar_t wideFrom[kWidePathUnits], wideTo[kWidePathUnits];
    if (!WidePath(from, wideFrom) || !WidePath(to, wideTo)) return 0;
    DWORD attributes = GetFileAttributesW(wideTo);
    int readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !SetAttributesOf(to, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) return 0;
    for (int attempt = 0;; attempt++) {
        if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 1;
        if (!WaitToRetry(attempt)) {
            DWORD code = GetLastError();
            // Only a file that is still under to gets its attribute back: the move may have been made after all.
            if (readOnly && GetFileAttributesW(wideFrom) != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(wideTo, attributes);
            SetLastError(code);
            return 0;
        }
    }
}

// Only these mean that a file is not there; any other failure to look is an error of its own.
static int IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Whether the very name of wide is in its folder: 1 there, 0 not, -1 when the look failed.
static int NameIsThere(const wchar_t* wide)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide, &found);
    if (search == INVALID_HANDLE_VALUE) return IsMissing(GetLastError()) ? 0 : -1;
    FindClose(search);
    const wchar_t* entry = wide;
    for (const wchar_t* at = wide; *at; at++)
        if (*at == L'\\' || *at == L'/') entry = at + 1;
    return wcscmp(found.cFileName, entry) == 0;
}

void RemoveNameIfStill(const wchar_t* wide)
{
    DWORD code = GetLastError();
    int there = NameIsThere(wide);
    if (there < 0) there = NameIsThere(wide);
    if (there > 0) DeleteFileW(wide);
    SetLastError(code);
}

// Gives 1 when path names no file any more, also when it named none. A read-only file (a kept older backup) loses
// that attribute first, and gets it back should it stay.
static int RemoveFile(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return 0;
    DWORD attributes = GetFileAttributesW(wide);
    int readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !SetAttributesOf(path, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) return 0;
    for (int attempt = 0;; attempt++) {
        if (DeleteFileW(wide)) {
            RemoveNameIfStill(wide);
            return 1;
        }
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return 1;
        if (!WaitToRetry(attempt)) {
            if (readOnly) SetFileAttributesW(wide, attributes);
            SetLastError(code);
            return 0;
        }
    }
}

// A fresh name that a try again finds taken was made by the try that failed (the file system made it and then
// reported an error): no other program knows the name, so it is removed, and the caller takes another.
static void RemoveOwnFreshName(int attempt, const wchar_t* wide)
{
    DWORD code = GetLastError();
    if (attempt > 0 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)) RemoveNameIfStill(wide);
    SetLastError(code);
}

// link is a fresh name.
static BOOL LinkFile(const char* link, const char* existing)
{
    wchar_t wideLink[kWidePathUnits], wideExisting[kWidePathUnits];
    if (!WidePath(link, wideLink) || !WidePath(existing, wideExisting)) return FALSE;
    for (int attempt = 0;; attempt++) {
        if (CreateHardLinkW(wideLink, wideExisting, NULL)) return TRUE;
        RemoveOwnFreshName(attempt, wideLink);
        if (!WaitToRetry(attempt)) return FALSE;
    }
}

FILE* OpenStream(const char* path, const char* mode)
{
    wchar_t wide[kWidePathUnits];
    wchar_t wideMode[8];
    size_t length = strlen(mode);
    if (length >= sizeof wideMode / sizeof wideMode[0]) {
        errno = EINVAL;
        return NULL;
    }
    for (size_t i = 0; i <= length; i++) wideMode[i] = (wchar_t)(unsigned char)mode[i];
    if (!WidePath(path, wide)) {
        errno = EINVAL;
        return NULL;
    }
    for (int attempt = 0;; attempt++) {
        FILE* stream = NULL;
        SetLastError(NO_ERROR);
        if (_wfopen_s(&stream, wide, wideMode) == 0) return stream;
        int code = errno;
        DWORD systemCode = GetLastError();
        // A read-only file or a folder stays refused, without the wait.
        DWORD attributes = GetFileAttributesW(wide);
        int settled =
            attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
                                                      ((attributes & FILE_ATTRIBUTE_READONLY) && strpbrk(mode, "wa+")));
        SetLastError(systemCode);
        if (settled || !WaitToRetry(attempt)) {
            errno = code;
            return NULL;
        }
    }
}

int OpenExclusiveFile(const char* path, ExclusiveFile* file)
{
    HANDLE handle = OpenHandle(path, GENERIC_READ, 0, OPEN_EXISTING);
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
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return 0;
    HANDLE handle = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    BOOL done = GetFileInformationByHandle(handle, info);
    CloseHandle(handle);
    return done ? 1 : 0;
}

static uint64_t FreshSeed(void)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return ((uint64_t)GetCurrentProcessId() << 32) ^ (uint64_t)now.QuadPart;
}

static int Look(const char* path, FileFacts* facts)
{
    memset(facts, 0, sizeof *facts);
    DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(GetLastError());
    facts->exists = 1;
    facts->folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts->mode = attributes;
    return 1;
}

static int MayWrite(const char* path)
{
    DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    HANDLE file =
        OpenHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

// What a folder that takes no new file answers: no permission, or a write-protected volume.
static int IsFolderRefusal(DWORD code) { return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT; }

// Access denied to a fresh name that holds no file: no other program can hold a name that no file has, so the
// folder refuses new files (its permissions), which no wait cures.
static int NameRefused(const wchar_t* wide)
{
    DWORD code = GetLastError();
    int refused =
        code == ERROR_ACCESS_DENIED && GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES && IsMissing(GetLastError());
    SetLastError(code);
    return refused;
}

// path is a fresh name. A copy of a read-only file is read-only too; its handle still writes. A folder that
// refuses the name is asked once more at once, so that one passing fault does not cost the backup, and not waited
// for.
static int CreateNew(const char* path, const FileFacts* like, intptr_t* file)
{
    DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    *file = (intptr_t)INVALID_HANDLE_VALUE;
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return kCallFailed;
    int refusals = 0;
    for (int attempt = 0;; attempt++) {
        HANDLE handle = CreateFileW(wide, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                    like && (like->mode & kept) ? (like->mode & kept) : FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE) {
            *file = (intptr_t)handle;
            return kCallDone;
        }
        RemoveOwnFreshName(attempt, wide);
        DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return kCallNameTaken;
        if (NameRefused(wide)) {
            if (++refusals == 2) return kCallFolderRefused;
            continue;
        }
        if (!WaitToRetry(attempt)) {
            // A file that the last try made before it failed is this write's own, under its fresh name: it goes.
            RemoveNameIfStill(wide);
            return IsFolderRefusal(code) ? kCallFolderRefused : kCallFailed;
        }
    }
}

// A fresh file beside path, named as the write names its new files, that the system deletes when its one handle is
// closed, however the program ends. Tried once: a folder that refuses it is not waited for.
static int ProbeFolder(const char* path)
{
    char name[kStagedPathSize];
    wchar_t wide[kWidePathUnits];
    if (!MakeFreshName(path, kPathSeparators, "", FreshSeed(), name, sizeof name) || !WidePath(name, wide))
        return kCallFailed;
    HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        RemoveNameIfStill(wide);
        return kCallDone;
    }
    // A file system that made the file and then failed the open has not refused it, and leaves it: it goes.
    DWORD code = GetLastError();
    int refused = IsFolderRefusal(code) && GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES;
    RemoveNameIfStill(wide);
    SetLastError(code);
    return refused ? kCallFolderRefused : kCallFailed;
}

static int WriteAll(intptr_t file, const void* data, size_t size)
{
    const char* next = (const char*)data;
    while (size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x100000 ? 0x100000 : (DWORD)size;
        if (!WriteFile((HANDLE)file, next, chunk, &written, NULL) || written == 0) {
            if (GetLastError() == NO_ERROR) SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        next += written;
        size -= written;
    }
    return 1;
}

static int Flush(intptr_t file) { return FlushFileBuffers((HANDLE)file) != 0; }
static int Close(intptr_t file) { return CloseHandle((HANDLE)file) != 0; }

static int OpenRead(const char* path, intptr_t* file)
{
    HANDLE handle =
        OpenHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    *file = (intptr_t)handle;
    return handle != INVALID_HANDLE_VALUE;
}

static int Read(intptr_t file, void* buffer, size_t size, size_t* got)
{
    DWORD read = 0;
    BOOL done = ReadFile((HANDLE)file, buffer, size > 0x100000 ? 0x100000 : (DWORD)size, &read, NULL);
    *got = done ? read : 0;
    return done != 0;
}

// The target's hidden and system attributes go over to the new file, with archive whatever the former file had:
// the content changed, and backup programs go by it.
static int Carry(const char* path, const FileFacts* facts, int* ownerNotKept)
{
    *ownerNotKept = 0;
    DWORD carried =
        (facts->mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) |
        FILE_ATTRIBUTE_ARCHIVE;
    return SetAttributesOf(path, carried);
}

// Volumes without links (FAT32, exFAT) refuse a hard link with one of these, and some network shares with the
// last two (access denied still after the waits). A copy needs no links; where the folder takes no file at all,
// the copy fails too and says why.
static int HasNoLinks(DWORD code)
{
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_TOO_MANY_LINKS ||
           code == ERROR_INVALID_PARAMETER || code == ERROR_ACCESS_DENIED;
}

static int Link(const char* existing, const char* name)
{
    if (LinkFile(name, existing)) return kCallDone;
    DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return kCallNameTaken;
    return HasNoLinks(code) ? kCallNoLinks : kCallFailed;
}

// Whether the file may go from under its name now: one that another program holds open at all, in any sharing
// mode, refuses a move over it, and a link of it made before could not be moved or removed again while held.
// Opened without sharing, so that any such hold is waited for, and then fails the write with nothing changed.
static int MayBeReplaced(const char* target)
{
    HANDLE probe = OpenHandle(target, DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING);
    if (probe == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(probe);
    return 1;
}

static int SameFile(const char* a, const char* b, int* same)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    if (!IdentifyFile(a, &first) || !IdentifyFile(b, &second)) return 0;
    *same = first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
            first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    return 1;
}

int IsSameFile(const char* a, const char* b)
{
    int same = 0;
    return SameFile(a, b, &same) && same;
}

static int Mark(HANDLE file, BOOLEAN remove)
{
    FILE_DISPOSITION_INFO disposition = {remove};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Removes the kept former files all or none: each is first opened for deletion (the step another program's hold
// can refuse), then each is marked to go as it is closed. A mark that fails takes back those already set before
// any handle closes, so that none goes.
static int RemoveTogether(const StagedFile* files, int count, int* failed)
{
    HANDLE handles[16];
    if (count > (int)(sizeof handles / sizeof handles[0])) {
        *failed = (int)(sizeof handles / sizeof handles[0]);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    int opened = 0, marked = 0;
    for (; opened < count; opened++) {
        handles[opened] = INVALID_HANDLE_VALUE;
        if (!files[opened].previous[0]) continue;
        handles[opened] = OpenHandle(files[opened].previous, DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
        if (handles[opened] == INVALID_HANDLE_VALUE) break;
    }
    if (opened == count)
        for (; marked < count; marked++)
            if (handles[marked] != INVALID_HANDLE_VALUE && !Mark(handles[marked], TRUE)) break;
    int done = marked == count;
    DWORD code = GetLastError();
    if (!done) {
        *failed = opened < count ? opened : marked;
        for (int i = 0; i < marked; i++)
            if (handles[i] != INVALID_HANDLE_VALUE) Mark(handles[i], FALSE);
    }
    for (int i = 0; i < opened; i++)
        if (handles[i] != INVALID_HANDLE_VALUE) CloseHandle(handles[i]);
    for (int i = 0; done && i < count; i++) {
        wchar_t wide[kWidePathUnits];
        if (files[i].previous[0] && WidePath(files[i].previous, wide)) RemoveNameIfStill(wide);
    }
    if (!done) SetLastError(code);
    return done;
}

// The entries of the folder that holds path, each name in UTF-8; one that has no UTF-8 form is no name of ours.
static int ListFolder(const char* path, void (*visit)(void* context, const char* name), void* context)
{
    char pattern[kStagedPathSize + 2];
    wchar_t wide[kWidePathUnits];
    if (!PathBeside(path, "*", kPathSeparators, pattern, sizeof pattern)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (!WidePath(pattern, wide)) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide, &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        char name[kStagedPathSize];
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0 &&
            WideToUtf8(found.cFileName, name, sizeof name))
            visit(context, name);
    } while (FindNextFileW(search, &found));
    DWORD code = GetLastError();
    FindClose(search);
    SetLastError(code);
    return code == ERROR_NO_MORE_FILES;
}

static int LastError(void) { return (int)GetLastError(); }
static void SetError(int code) { SetLastError((DWORD)code); }

extern const StagedWriteCalls kPlatformWriteCalls = {
    .separators = kPathSeparators,
    .lead = "",
    .nameTooLong = ERROR_FILENAME_EXCED_RANGE,
    .lastError = LastError,
    .setLastError = SetError,
    .freshSeed = FreshSeed,
    .resolve = NULL,
    .look = Look,
    .mayWrite = MayWrite,
    .createNew = CreateNew,
    .probeFolder = ProbeFolder,
    .write = WriteAll,
    .flush = Flush,
    .close = Close,
    .openRead = OpenRead,
    .read = Read,
    .carry = Carry,
    .link = Link,
    .readyToReplace = MayBeReplaced,
    .moveOver = MoveOver,
    .sameFile = SameFile,
    .remove = RemoveFile,
    .removeTogether = RemoveTogether,
    .flushFolder = NULL,
    .exchange = NULL,
    .listFolder = ListFolder,
};
