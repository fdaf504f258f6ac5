// File access on Windows: the runtime's _wfopen_s, and the platform's own handles for the exclusive size test and
// the whole-file writes. Paths come in UTF-8 and reach the file system only in the wide form. Steps that another
// program can block for a moment (a scanner or sync client holding the file) are tried again for a while.
#include "file_access.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "fresh_name.h"
#include "retry_policy.h"
#include "wide_path_win32.h"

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
static HANDLE OpenHandle(const char* path, DWORD access, DWORD share, DWORD disposition)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return INVALID_HANDLE_VALUE;
    for (int attempt = 0;; attempt++) {
        HANDLE handle = CreateFileW(wide, access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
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

static BOOL MoveOver(const char* from, const char* to)
{
    wchar_t wideFrom[kWidePathUnits], wideTo[kWidePathUnits];
    if (!WidePath(from, wideFrom) || !WidePath(to, wideTo)) return FALSE;
    for (int attempt = 0;; attempt++) {
        if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return TRUE;
        if (!WaitToRetry(attempt)) return FALSE;
    }
}

// Gives 1 when path names no file any more, also when it named none.
static int RemoveFile(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return 0;
    for (int attempt = 0;; attempt++) {
        if (DeleteFileW(wide)) return 1;
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return 1;
        if (!WaitToRetry(attempt)) return 0;
    }
}

static BOOL LinkFile(const char* link, const char* existing)
{
    wchar_t wideLink[kWidePathUnits], wideExisting[kWidePathUnits];
    if (!WidePath(link, wideLink) || !WidePath(existing, wideExisting)) return FALSE;
    for (int attempt = 0;; attempt++) {
        if (CreateHardLinkW(wideLink, wideExisting, NULL)) return TRUE;
        if (!WaitToRetry(attempt)) return FALSE;
    }
}

// Only these mean that a file is not there; any other failure to look is an error of its own.
static int IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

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
        int settled = attributes != INVALID_FILE_ATTRIBUTES &&
                      ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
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

int IsSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    if (!IdentifyFile(a, &first) || !IdentifyFile(b, &second)) return 0;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Records a failure; the last error is set last, after any clean-up that could change it.
static int Fail(FileWriteError* error, DWORD code, int folderRefused)
{
    if (error) {
        error->systemError = (int)code;
        error->folderRefused = folderRefused;
        error->ownerNotKept = 0;
    }
    SetLastError(code);
    return 0;
}

static int Copy(char* out, size_t size, const char* text)
{
    size_t length = strlen(text);
    if (length >= size) return 0;
    memcpy(out, text, length + 1);
    return 1;
}

// "<target>.<six letters>.tmp", from the one fresh-name maker.
static int FreshName(const char* target, char* name)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t seed = ((uint64_t)GetCurrentProcessId() << 32) ^ (uint64_t)now.QuadPart;
    return MakeFreshName(target, "\\/:", "", seed, name, kStagedPathSize);
}

// Makes a new file under a fresh name beside target, for writing; INVALID_HANDLE_VALUE with the last error set
// when it cannot.
static HANDLE CreateFresh(const char* target, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!FreshName(target, name)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        HANDLE file = OpenHandle(name, GENERIC_WRITE, 0, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE) return file;
        DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

static int WriteAll(HANDLE file, const void* data, size_t size)
{
    const char* next = (const char*)data;
    while (size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x100000 ? 0x100000 : (DWORD)size;
        if (!WriteFile(file, next, chunk, &written, NULL) || written == 0) {
            if (GetLastError() == NO_ERROR) SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        next += written;
        size -= written;
    }
    return 1;
}

// Writes data whole to the new file, flushes it to the disk and closes it; gives 1 when all of it is there.
static int FinishFresh(HANDLE file, const void* data, size_t size)
{
    int done = WriteAll(file, data, size) && FlushFileBuffers(file) != 0;
    DWORD code = GetLastError();
    if (!CloseHandle(file) && done) return 0;
    SetLastError(code);
    return done;
}

int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error)
{
    memset(staged, 0, sizeof *staged);
    if (error) *error = FileWriteError();
    if (!Copy(staged->target, sizeof staged->target, path)) return Fail(error, ERROR_FILENAME_EXCED_RANGE, 0);

    // An existing target keeps its rule: a file that cannot be opened for writing is not replaced either.
    DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(error, ERROR_ACCESS_DENIED, 0);
        if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(error, ERROR_ACCESS_DENIED, 0);
        HANDLE file =
            OpenHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE) return Fail(error, GetLastError(), 0);
        CloseHandle(file);
    } else if (!IsMissing(GetLastError())) {
        return Fail(error, GetLastError(), 0);
    }

    HANDLE file = CreateFresh(staged->target, staged->fresh);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        staged->fresh[0] = '\0';
        return Fail(error, code, code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT);
    }
    if (!FinishFresh(file, data, size)) {
        DWORD code = GetLastError();
        DiscardStagedFile(staged);
        return Fail(error, code, 0);
    }
    return 1;
}

// Volumes without links (FAT32, exFAT) refuse a hard link with one of these, and some network shares with the
// last two (access denied still after the waits). A copy needs no links; where the folder takes no file at all,
// the copy fails too and says why.
static int HasNoLinks(DWORD code)
{
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_TOO_MANY_LINKS ||
           code == ERROR_INVALID_PARAMETER || code == ERROR_ACCESS_DENIED;
}

// A flushed copy of the target under a fresh name, for a volume without links.
static int CopyPrevious(const char* target, char* name)
{
    HANDLE from = OpenHandle(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             OPEN_EXISTING);
    if (from == INVALID_HANDLE_VALUE) return 0;
    HANDLE to = CreateFresh(target, name);
    if (to == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        CloseHandle(from);
        SetLastError(code);
        return 0;
    }
    static char buffer[65536];
    DWORD got = 0;
    int done = 1;
    while (done && (done = ReadFile(from, buffer, sizeof buffer, &got, NULL) != 0) && got > 0)
        done = WriteAll(to, buffer, got);
    DWORD code = GetLastError();
    CloseHandle(from);
    SetLastError(code);
    if (!FinishFresh(to, NULL, 0) || !done) {
        if (done) code = GetLastError();
        RemoveFile(name);
        name[0] = '\0';
        SetLastError(code);
        return 0;
    }
    return 1;
}

// The target's file under a fresh name of its own: a second link to it, or a flushed copy where the volume has no
// links. Gives 1 with its name in name.
static int KeepPrevious(const char* target, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!FreshName(target, name)) {
            name[0] = '\0';
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (LinkFile(name, target)) return 1;
        DWORD code = GetLastError();
        if (HasNoLinks(code)) return CopyPrevious(target, name);
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) break;
    }
    name[0] = '\0';
    return 0;
}

// Whether the target may go from under its name now: a program that holds it without sharing its deletion would
// refuse the move, and a link of the former file made before it could not be removed again while held. Looked at
// before the link, so that such a hold fails the write with nothing left behind.
static int MayBeReplaced(const char* target)
{
    HANDLE probe = OpenHandle(target, DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (probe == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(probe);
    return 1;
}

// Puts the staged file over its target in one step (MoveFileExW): at no moment is there no file under the
// target's name. The target's hidden and system attributes go over to the new file first, with archive. With keep, the
// former file, if any, is kept as staged->previous (a link or a copy made before the move).
static int PutInPlace(StagedFile* staged, int keep, DWORD* code)
{
    staged->previous[0] = '\0';
    staged->replaced = 0;
    DWORD attributes = AttributesOf(staged->target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!IsMissing(GetLastError())) {
            *code = GetLastError();
            return 0;
        }
    } else {
        // Archive is set whatever the former file had: the content changed, and backup programs go by it.
        DWORD carried = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) | FILE_ATTRIBUTE_ARCHIVE;
        if (!SetAttributesOf(staged->fresh, carried) || !MayBeReplaced(staged->target) ||
            (keep && !KeepPrevious(staged->target, staged->previous))) {
            *code = GetLastError();
            staged->previous[0] = '\0';
            return 0;
        }
    }
    if (!MoveOver(staged->fresh, staged->target)) {
        *code = GetLastError();
        if (staged->previous[0]) RemoveFile(staged->previous);
        staged->previous[0] = '\0';
        return 0;
    }
    staged->fresh[0] = '\0';
    staged->replaced = attributes != INVALID_FILE_ATTRIBUTES;
    return 1;
}

// Undoes PutInPlace with keep: the former file goes back under the target's name, or the new one is removed when
// there was none. Should the former file not go back, it stays where it is: it may be the only copy.
static void PutBack(StagedFile* staged)
{
    if (staged->previous[0]) {
        if (MoveOver(staged->previous, staged->target)) staged->previous[0] = '\0';
    } else if (!staged->replaced) {
        RemoveFile(staged->target);
    }
}

void DiscardStagedFile(StagedFile* staged)
{
    if (staged->fresh[0]) RemoveFile(staged->fresh);
    if (staged->previous[0]) RemoveFile(staged->previous);
    staged->fresh[0] = '\0';
    staged->previous[0] = '\0';
}

// The kept former file becomes "<target>.bak": a read-only older backup loses that attribute first, and a backup
// that already is the former file (a link of the save) simply stays.
static int MakeBackup(StagedFile* staged, DWORD* code)
{
    char backup[kStagedPathSize];
    if (snprintf(backup, sizeof backup, "%s.bak", staged->target) >= (int)sizeof backup) {
        *code = ERROR_FILENAME_EXCED_RANGE;
        return 0;
    }
    if (IsSameFile(staged->previous, backup)) {
        if (!RemoveFile(staged->previous)) {
            *code = GetLastError();
            return 0;
        }
        staged->previous[0] = '\0';
        return 1;
    }
    DWORD attributes = AttributesOf(backup);
    if (attributes == INVALID_FILE_ATTRIBUTES && !IsMissing(GetLastError())) {
        *code = GetLastError();
        return 0;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !SetAttributesOf(backup, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) {
        *code = GetLastError();
        return 0;
    }
    if (!MoveOver(staged->previous, backup)) {
        *code = GetLastError();
        // The older backup keeps its attribute when it stays.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetAttributesOf(backup, attributes);
        return 0;
    }
    staged->previous[0] = '\0';
    return 1;
}

int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error)
{
    StagedFile staged;
    if (!StageFile(path, data, size, &staged, error)) return 0;
    DWORD code = NO_ERROR;
    if (!PutInPlace(&staged, keepBackup, &code)) {
        DiscardStagedFile(&staged);
        return Fail(error, code, 0);
    }
    // The former file becomes the backup only once the new one is in place, so a failure can still be undone.
    if (staged.previous[0] && !MakeBackup(&staged, &code)) {
        PutBack(&staged);
        DiscardStagedFile(&staged);
        return Fail(error, code, 0);
    }
    DiscardStagedFile(&staged);
    return 1;
}

// Removes the kept former files in two steps, so that all go or none: each is first opened for deletion (the
// step another program's hold can refuse), and only when all are open is each marked to go as it is closed.
static int RemovePreviousFiles(StagedFile* files, int count, int* failed, DWORD* code)
{
    HANDLE handles[16];
    int opened = 0;
    int done = count <= (int)(sizeof handles / sizeof handles[0]);
    if (!done) *code = ERROR_NOT_ENOUGH_MEMORY;
    for (int i = 0; done && i < count; i++) {
        handles[i] = INVALID_HANDLE_VALUE;
        opened = i + 1;
        if (!files[i].previous[0]) continue;
        handles[i] = OpenHandle(files[i].previous, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                OPEN_EXISTING);
        if (handles[i] == INVALID_HANDLE_VALUE) {
            *code = GetLastError();
            *failed = i;
            done = 0;
        }
    }
    for (int i = 0; i < opened; i++) {
        if (handles[i] == INVALID_HANDLE_VALUE) continue;
        if (done) {
            FILE_DISPOSITION_INFO disposition = {TRUE};
            if (SetFileInformationByHandle(handles[i], FileDispositionInfo, &disposition, sizeof disposition))
                files[i].previous[0] = '\0';
        }
        CloseHandle(handles[i]);
    }
    // One that would not go after all is removed by name.
    for (int i = 0; done && i < count; i++)
        if (files[i].previous[0] && !RemoveFile(files[i].previous)) {
            *code = GetLastError();
            *failed = i;
            done = 0;
        }
    return done;
}

int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error)
{
    DWORD code = NO_ERROR;
    int placed = 0;
    while (placed < count && PutInPlace(&files[placed], 1, &code)) placed++;
    if (placed < count) *failed = placed;
    if (placed < count || !RemovePreviousFiles(files, count, failed, &code)) {
        for (int i = placed - 1; i >= 0; i--) PutBack(&files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
        return Fail(error, code, 0);
    }
    for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
    return 1;
}
