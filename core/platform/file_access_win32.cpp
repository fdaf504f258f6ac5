// File access on Windows: the platform's own handles for every read of a save or quest file and for the calls of
// the whole-file writes (whose steps are core/write/staged_write.cpp). Paths come in UTF-8 and reach the
// file system only in the wide form. Calls that another program can block for a moment (a scanner or sync client
// holding the file) are tried again for a while.
#include "file_access.h"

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

// A failed call's code, given back as the call's error.
static int Failed(int* error)
{
    *error = (int)GetLastError();
    return 0;
}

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
static int MoveOver(const char* from, const char* to, char* displaced, int* error)
{
    displaced[0] = '\0'; // MoveFileExW replaces in one step
    wchar_t wideFrom[kWidePathUnits], wideTo[kWidePathUnits];
    if (!WidePath(from, wideFrom) || !WidePath(to, wideTo)) return Failed(error);
    DWORD attributes = GetFileAttributesW(wideTo);
    int readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !SetAttributesOf(to, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) return Failed(error);
    for (int attempt = 0;; attempt++) {
        if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 1;
        if (!WaitToRetry(attempt)) {
            Failed(error);
            // Only a file that is still under to gets its attribute back: the move may have been made after all.
            if (readOnly && GetFileAttributesW(wideFrom) != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(wideTo, attributes);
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
static int RemoveFile(const char* path, int* error)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return Failed(error);
    DWORD attributes = GetFileAttributesW(wide);
    int readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !SetAttributesOf(path, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) return Failed(error);
    for (int attempt = 0;; attempt++) {
        if (DeleteFileW(wide)) {
            RemoveNameIfStill(wide);
            return 1;
        }
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return 1;
        if (!WaitToRetry(attempt)) {
            *error = (int)code;
            if (readOnly) SetFileAttributesW(wide, attributes);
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

// What an open handle leads to: a pipe or a device by its type, a folder or a regular file by its information.
static int HandleFacts(HANDLE handle, FileFacts* facts)
{
    memset(facts, 0, sizeof *facts);
    facts->exists = 1;
    DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        facts->kind = type == FILE_TYPE_CHAR ? kKindDevice : kKindFifo;
        return 1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return 0;
    facts->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kKindFolder : kKindRegular;
    facts->size = ((uint64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    facts->identity.volume = info.dwVolumeSerialNumber;
    facts->identity.index = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    facts->mode = info.dwFileAttributes;
    return 1;
}

static uint64_t FreshSeed(void)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return ((uint64_t)GetCurrentProcessId() << 32) ^ (uint64_t)now.QuadPart;
}

// The attributes first, which tell whether anything is there; then the file's size and identity from a handle
// that asks for no access, which no sharing refuses. A file that gives no handle (one being deleted) is there,
// of the kind its attributes say, with no identity: it is the same as no other.
static int Look(const char* path, FileFacts* facts, int* error)
{
    memset(facts, 0, sizeof *facts);
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return Failed(error);
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(GetLastError()) ? 1 : Failed(error);
    HANDLE handle = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE || !HandleFacts(handle, facts)) {
        memset(facts, 0, sizeof *facts);
        facts->exists = 1;
        facts->kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kKindFolder : kKindRegular;
    }
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    facts->mode = attributes;
    return 1;
}

static int MayWrite(const char* path, int* error)
{
    DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(error);
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    HANDLE file =
        OpenHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return Failed(error);
    CloseHandle(file);
    return 1;
}

// A folder, or a read-only file opened for update, stays refused without the wait for a brief hold.
static int OpenFile(const char* path, FileOpening how, FileHandle* file, int* error)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return Failed(error);
    DWORD access = how == kOpenToUpdate ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    DWORD share = how == kOpenToReadHeld ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (int attempt = 0;; attempt++) {
        HANDLE handle = CreateFileW(wide, access, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE) {
            file->value = (intptr_t)handle;
            return 1;
        }
        DWORD code = GetLastError();
        DWORD attributes = GetFileAttributesW(wide);
        int settled = attributes != INVALID_FILE_ATTRIBUTES &&
                      ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
                       ((attributes & FILE_ATTRIBUTE_READONLY) && how == kOpenToUpdate));
        SetLastError(code);
        if (settled || !WaitToRetry(attempt)) return Failed(error);
    }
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
static int CreateNew(const char* path, const FileFacts* like, FileHandle* file, int* error)
{
    DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    file->value = (intptr_t)INVALID_HANDLE_VALUE;
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) {
        *error = (int)GetLastError();
        return kCallFailed;
    }
    int refusals = 0;
    for (int attempt = 0;; attempt++) {
        HANDLE handle = CreateFileW(wide, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                    like && (like->mode & kept) ? (like->mode & kept) : FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE) {
            file->value = (intptr_t)handle;
            return kCallDone;
        }
        RemoveOwnFreshName(attempt, wide);
        DWORD code = GetLastError();
        *error = (int)code;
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

static int WriteAll(FileHandle file, const void* data, size_t size, int* error)
{
    const char* next = (const char*)data;
    while (size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x100000 ? 0x100000 : (DWORD)size;
        if (!WriteFile((HANDLE)file.value, next, chunk, &written, NULL) || written == 0) {
            if (GetLastError() == NO_ERROR) SetLastError(ERROR_WRITE_FAULT);
            return Failed(error);
        }
        next += written;
        size -= written;
    }
    return 1;
}

// Each piece at its own offset, so that the count written is known after any failure.
static int WriteAt(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written, int* error)
{
    const char* next = (const char*)data;
    *written = 0;
    while (*written < size) {
        DWORD piece = 0;
        size_t left = size - *written;
        DWORD chunk = left > 0x100000 ? 0x100000 : (DWORD)left;
        OVERLAPPED at;
        memset(&at, 0, sizeof at);
        uint64_t where = offset + *written;
        at.Offset = (DWORD)where;
        at.OffsetHigh = (DWORD)(where >> 32);
        if (!WriteFile((HANDLE)file.value, next + *written, chunk, &piece, &at) || piece == 0) {
            if (GetLastError() == NO_ERROR) SetLastError(ERROR_WRITE_FAULT);
            return Failed(error);
        }
        *written += piece;
    }
    return 1;
}

static int Seek(FileHandle file, uint64_t offset, int* error)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)offset;
    return SetFilePointerEx((HANDLE)file.value, to, NULL, FILE_BEGIN) ? 1 : Failed(error);
}

static int Flush(FileHandle file, int* error) { return FlushFileBuffers((HANDLE)file.value) ? 1 : Failed(error); }
static int Close(FileHandle file, int* error) { return CloseHandle((HANDLE)file.value) ? 1 : Failed(error); }

static int Facts(FileHandle file, FileFacts* facts, int* error)
{
    return HandleFacts((HANDLE)file.value, facts) ? 1 : Failed(error);
}

static int Read(FileHandle file, void* buffer, size_t size, size_t* got, int* error)
{
    DWORD read = 0;
    BOOL done = ReadFile((HANDLE)file.value, buffer, size > 0x100000 ? 0x100000 : (DWORD)size, &read, NULL);
    *got = done ? read : 0;
    return done ? 1 : Failed(error);
}

// The target's hidden and system attributes go over to the new file, with archive whatever the former file had:
// the content changed, and backup programs go by it.
static int Carry(const char* path, const FileFacts* facts, int* ownerNotKept, int* error)
{
    *ownerNotKept = 0;
    DWORD carried =
        (facts->mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) |
        FILE_ATTRIBUTE_ARCHIVE;
    return SetAttributesOf(path, carried) ? 1 : Failed(error);
}

// Volumes without links (FAT32, exFAT) refuse a hard link with one of these, and some network shares with the
// last two (access denied still after the waits). A copy needs no links; where the folder takes no file at all,
// the copy fails too and says why.
static int HasNoLinks(DWORD code)
{
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_TOO_MANY_LINKS ||
           code == ERROR_INVALID_PARAMETER || code == ERROR_ACCESS_DENIED;
}

static int Link(const char* existing, const char* name, int* error)
{
    if (LinkFile(name, existing)) return kCallDone;
    DWORD code = GetLastError();
    *error = (int)code;
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return kCallNameTaken;
    return HasNoLinks(code) ? kCallNoLinks : kCallFailed;
}

// Whether the file may go from under its name now: one that another program holds open at all, in any sharing
// mode, refuses a move over it, and a link of it made before could not be moved or removed again while held.
// Opened without sharing, so that any such hold is waited for, and then fails the write with nothing changed.
static int MayBeReplaced(const char* target, int* error)
{
    HANDLE probe = OpenHandle(target, DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING);
    if (probe == INVALID_HANDLE_VALUE) return Failed(error);
    CloseHandle(probe);
    return 1;
}

int IsSameFile(const char* a, const char* b)
{
    FileFacts first, second;
    int error = 0;
    return Look(a, &first, &error) && Look(b, &second, &error) && SameIdentity(&first, &second);
}

static int Mark(HANDLE file, BOOLEAN remove)
{
    FILE_DISPOSITION_INFO disposition = {remove};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Removes the kept former files all or none: each is first opened for deletion (the step another program's hold
// can refuse), then each is marked to go as it is closed. A mark that fails takes back those already set before
// any handle closes, so that none goes.
static int RemoveTogether(const StagedFile* files, int count, int* failed, int* error)
{
    HANDLE handles[16];
    if (count > (int)(sizeof handles / sizeof handles[0])) {
        *failed = (int)(sizeof handles / sizeof handles[0]);
        *error = ERROR_NOT_ENOUGH_MEMORY;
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
    if (!done) *error = (int)code;
    return done;
}

// The entries of the folder that holds path, each name in UTF-8; one that has no UTF-8 form is no name of ours.
static int ListFolder(const char* path, void (*visit)(void* context, const char* name), void* context, int* error)
{
    char pattern[kStagedPathSize + 2];
    wchar_t wide[kWidePathUnits];
    if (!PathBeside(path, "*", kPathSeparators, pattern, sizeof pattern)) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return 0;
    }
    if (!WidePath(pattern, wide)) return Failed(error);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide, &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : Failed(error);
    do {
        char name[kStagedPathSize];
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0 &&
            WideToUtf8(found.cFileName, name, sizeof name))
            visit(context, name);
    } while (FindNextFileW(search, &found));
    DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) *error = (int)code;
    return code == ERROR_NO_MORE_FILES;
}

static int MakeFolder(const char* path, int* error)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return Failed(error);
    if (CreateDirectoryW(wide, NULL)) return 1;
    DWORD code = GetLastError();
    DWORD attributes = GetFileAttributesW(wide);
    if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 1;
    *error = (int)code;
    return 0;
}

extern const StagedWriteCalls kPlatformWriteCalls = {
    .separators = kPathSeparators,
    .lead = "",
    .nameTooLong = ERROR_FILENAME_EXCED_RANGE,
    .freshSeed = FreshSeed,
    .resolve = NULL,
    .look = Look,
    .mayWrite = MayWrite,
    .open = OpenFile,
    .createNew = CreateNew,
    .probeFolder = ProbeFolder,
    .carry = Carry,
    .link = Link,
    .readyToReplace = MayBeReplaced,
    .moveOver = MoveOver,
    .remove = RemoveFile,
    .removeTogether = RemoveTogether,
    .flushFolder = NULL,
    .exchange = NULL,
    .listFolder = ListFolder,
    .makeFolder = MakeFolder,
    .facts = Facts,
    .read = Read,
    .write = WriteAll,
    .writeAt = WriteAt,
    .seek = Seek,
    .flush = Flush,
    .close = Close,
};
