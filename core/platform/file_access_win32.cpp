// File access on Windows: the runtime's _wfopen_s, and the platform's own handles for the exclusive size test.
// Paths come in UTF-8 and reach the file system only in the wide form.
#include "file_access.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "wide_path_win32.h"

// The system's file calls on UTF-8 paths. A path that has no wide form fails as the system would fail a bad name.
static HANDLE OpenHandle(const char* path, DWORD access, DWORD share, DWORD disposition)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide, access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

static DWORD AttributesOf(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(wide);
}

static BOOL MoveFileUtf8(const char* from, const char* to, DWORD flags)
{
    wchar_t wideFrom[kWidePathUnits], wideTo[kWidePathUnits];
    if (!WidePath(from, wideFrom) || !WidePath(to, wideTo)) return FALSE;
    return MoveFileExW(wideFrom, wideTo, flags);
}

static BOOL DeleteFileUtf8(const char* path)
{
    wchar_t wide[kWidePathUnits];
    if (!WidePath(path, wide)) return FALSE;
    return DeleteFileW(wide);
}

static BOOL LinkFileUtf8(const char* link, const char* existing)
{
    wchar_t wideLink[kWidePathUnits], wideExisting[kWidePathUnits];
    if (!WidePath(link, wideLink) || !WidePath(existing, wideExisting)) return FALSE;
    return CreateHardLinkW(wideLink, wideExisting, NULL);
}

static BOOL ReplaceFileUtf8(const char* replaced, const char* replacement, const char* backup)
{
    wchar_t wideReplaced[kWidePathUnits], wideReplacement[kWidePathUnits], wideBackup[kWidePathUnits];
    if (!WidePath(replaced, wideReplaced) || !WidePath(replacement, wideReplacement) ||
        !WidePath(backup, wideBackup))
        return FALSE;
    return ReplaceFileW(wideReplaced, wideReplacement, wideBackup, REPLACEFILE_IGNORE_MERGE_ERRORS, NULL, NULL);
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
    FILE* stream = NULL;
    if (_wfopen_s(&stream, wide, wideMode) != 0) return NULL;
    return stream;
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
    HANDLE handle = OpenHandle(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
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

// "<target>.<six letters>.tmp": a name beside the target that no dialog takes for a save or quest file.
// The letters change with every call, so a file left by a killed run is never in the way.
static int MakeFreshName(const char* target, char* name)
{
    static unsigned counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t seed = ((uint64_t)GetCurrentProcessId() << 32) ^ (uint64_t)now.QuadPart ^
                    (uint64_t)++counter * 0x9E3779B97F4A7C15u;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    char letters[7];
    for (int i = 0; i < 6; i++) {
        letters[i] = kLetters[seed % 36];
        seed = seed / 36 ^ (seed << 29);
    }
    letters[6] = '\0';
    int length = snprintf(name, kStagedPathSize, "%s.%s.tmp", target, letters);
    return length > 0 && length < kStagedPathSize;
}

// A fresh name beside target that names no file yet, for ReplaceFileW to move the former file to.
static int MakeUnusedName(const char* target, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!MakeFreshName(target, name)) return 0;
        if (AttributesOf(name) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND) return 1;
    }
    return 0;
}

static HANDLE CreateFresh(const char* target, char* name)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!MakeFreshName(target, name)) {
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

// Writes data whole to the new file, flushes it to the disk and closes it; gives 1 when all of it is there.
static int FinishFresh(HANDLE file, const void* data, size_t size)
{
    const char* next = (const char*)data;
    int done = 1;
    while (done && size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x100000 ? 0x100000 : (DWORD)size;
        done = WriteFile(file, next, chunk, &written, NULL) && written > 0;
        if (done) {
            next += written;
            size -= written;
        } else if (GetLastError() == NO_ERROR) {
            SetLastError(ERROR_WRITE_FAULT);
        }
    }
    if (done) done = FlushFileBuffers(file) != 0;
    DWORD code = GetLastError();
    if (!CloseHandle(file) && done) return 0;
    SetLastError(code);
    return done;
}

int StageFile(const char* path, const void* data, size_t size, StagedFile* staged, FileWriteError* error)
{
    memset(staged, 0, sizeof *staged);
    if (!Copy(staged->target, sizeof staged->target, path)) return Fail(error, ERROR_FILENAME_EXCED_RANGE, 0);

    // An existing target keeps its rule: a file that cannot be opened for writing is not replaced either.
    DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(error, ERROR_ACCESS_DENIED, 0);
        HANDLE file = OpenHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE) return Fail(error, GetLastError(), 0);
        CloseHandle(file);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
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

// Puts the staged file in place in one step. An existing target is replaced with ReplaceFileW, which keeps its
// attributes and moves it to backup, or with a null backup to a fresh name kept as staged->previous; a missing one
// is made by the move.
static int PutInPlace(StagedFile* staged, const char* backup, DWORD* code)
{
    staged->previous[0] = '\0';
    if (AttributesOf(staged->target) == INVALID_FILE_ATTRIBUTES) {
        if (!MoveFileUtf8(staged->fresh, staged->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            *code = GetLastError();
            return 0;
        }
        staged->fresh[0] = '\0';
        return 1;
    }
    // Always with a backup name: without one, a replacement that fails half way may leave the former file under
    // no name at all.
    char keep[kStagedPathSize];
    if (!backup) {
        if (!MakeUnusedName(staged->target, keep)) {
            *code = ERROR_FILENAME_EXCED_RANGE;
            return 0;
        }
        backup = keep;
    }
    // An older backup is held under a second name while the replacement runs, to be put back should it fail.
    char older[kStagedPathSize] = "";
    if (backup != keep && AttributesOf(backup) != INVALID_FILE_ATTRIBUTES &&
        !(MakeUnusedName(staged->target, older) && LinkFileUtf8(older, backup)))
        older[0] = '\0';
    if (!ReplaceFileUtf8(staged->target, staged->fresh, backup)) {
        *code = GetLastError();
        // The former file was moved to the backup name, but the new one did not follow: both go back.
        if (*code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
            MoveFileUtf8(backup, staged->target, MOVEFILE_WRITE_THROUGH) && older[0] &&
            MoveFileUtf8(older, backup, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            older[0] = '\0';
        if (older[0]) DeleteFileUtf8(older);
        return 0;
    }
    if (older[0]) DeleteFileUtf8(older);
    staged->fresh[0] = '\0';
    if (backup == keep) Copy(staged->previous, sizeof staged->previous, keep);
    return 1;
}

// Undoes PutInPlace with a kept former file: it goes back under the target's name, or the new one is removed.
// Should the former file not go back, it stays where it is: it may be the only copy.
static void PutBack(StagedFile* staged)
{
    if (staged->previous[0])
        MoveFileUtf8(staged->previous, staged->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    else
        DeleteFileUtf8(staged->target);
    staged->previous[0] = '\0';
}

void DiscardStagedFile(StagedFile* staged)
{
    if (staged->fresh[0]) DeleteFileUtf8(staged->fresh);
    if (staged->previous[0]) DeleteFileUtf8(staged->previous);
    staged->fresh[0] = '\0';
    staged->previous[0] = '\0';
}

int ReplaceFileWhole(const char* path, const void* data, size_t size, int keepBackup, FileWriteError* error)
{
    StagedFile staged;
    if (!StageFile(path, data, size, &staged, error)) return 0;
    char backup[kStagedPathSize];
    if (keepBackup && snprintf(backup, sizeof backup, "%s.bak", staged.target) >= (int)sizeof backup) {
        DiscardStagedFile(&staged);
        return Fail(error, ERROR_FILENAME_EXCED_RANGE, 0);
    }
    DWORD code = NO_ERROR;
    int done = PutInPlace(&staged, keepBackup ? backup : NULL, &code);
    DiscardStagedFile(&staged);
    return done ? 1 : Fail(error, code, 0);
}

int ReplaceWithStagedFiles(StagedFile* files, int count, int* failed, FileWriteError* error)
{
    DWORD code = NO_ERROR;
    int placed = 0;
    while (placed < count && PutInPlace(&files[placed], NULL, &code)) placed++;
    if (placed < count) {
        for (int i = placed - 1; i >= 0; i--) PutBack(&files[i]);
        for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
        *failed = placed;
        return Fail(error, code, 0);
    }
    for (int i = 0; i < count; i++) DiscardStagedFile(&files[i]);
    return 1;
}
