// The versions of a save kept in its history folder (core/write/save_history.h).
#include "write/save_history.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "platform/file_read.h"
#include "platform/path.h"
#include "write/staged_write.h"

// Keeps earlier contents of a save as files in a folder of its own under a root, lists them newest
// first and lets single ones be pinned. FindSaveHistory works out the folder, and the later calls
// take the SaveHistory it fills. A version is named by its UTC time and a sequence number, so the
// order of names is the order of keeping. KeepSaveVersion makes and lists the folder, clears
// leftovers, writes the bytes only if they differ from the newest version, and then drops old
// versions that have no pin.
static const char kPathFileName[] = "path.txt";
static const char kVersionEnd[] = ".bin";
static const char kPinEnd[] = ".pin";
enum {
    kStemLength = 20,     // "20270103T234501Z-000"
    kReadableLength = 40, // of the save's name in its folder's name
    kLeftoversAtOnce = 8,
};

// Sixteen letters made from the save's full path; on Windows, where names differ only in case name one file, in
// one case.
static void PathLetters(const StagedWriteCalls* c, const char* save, char* out)
{
    // The result is part of a folder's name on disk: changing the start value, the multiplier or
    // the folding would cut existing histories off from their saves.
    int foldCase = strchr(c->separators, '\\') != NULL;
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char* p = (const unsigned char*)save; *p; p++) {
        unsigned char byte = foldCase && *p >= 'A' && *p <= 'Z' ? (unsigned char)(*p - 'A' + 'a') : *p;
        hash = (hash ^ byte) * 1099511628211ull;
    }
    // Leading zeros keep it at sixteen hex digits; the 17th byte is the '\0'.
    snprintf(out, 17, "%016llx", (unsigned long long)hash);
}

// Gives 0 when the save's path or the folder's does not fit. A save named "my save.dat" gets
// "my_save.dat-" and sixteen letters, which tell apart saves whose readable parts come out the
// same.
int FindSaveHistory(const StagedWriteCalls* c, const char* root, const char* save, SaveHistory* history)
{
    memset(history, 0, sizeof *history);
    size_t length = strlen(save);
    if (length >= sizeof history->save) return 0;
    memcpy(history->save, save, length + 1);
    // Only letters every file system takes, and never a hidden name.
    char name[kReadableLength + 1 + 16 + 1];
    const char* entry = EntryOfPath(save, c->separators);
    size_t used = 0;
    for (; entry[used] && used < (size_t)kReadableLength; used++) {
        char letter = entry[used];
        int plain = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                    (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || (letter == '.' && used > 0);
        name[used] = plain ? letter : '_';
    }
    // used is at most 40 here: '-' then takes index 40, the letters 41 to 56 and the '\0' 57, the
    // last of the 58 bytes.
    name[used++] = '-';
    PathLetters(c, save, name + used);
    return JoinPath(root, name, c->separators, history->folder, sizeof history->folder);
}

int VersionPath(const StagedWriteCalls* c, const SaveHistory* history, const char* name, char* path)
{
    return JoinPath(history->folder, name, c->separators, path, kStagedPathSize);
}

// Gives -1 at the first byte that is no digit, a '\0' included. Eight digits, the longest run
// asked for here, fit an int.
static int Digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; i++) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "20270103T234501Z-000" followed by end.
static int IsStem(const char* name, const char* end)
{
    // The length is settled first, so the fixed positions below lie inside the name.
    if (strlen(name) != (size_t)kStemLength + strlen(end) || strcmp(name + kStemLength, end) != 0) return 0;
    return Digits(name, 8) >= 0 && name[8] == 'T' && Digits(name + 9, 6) >= 0 && name[15] == 'Z' &&
           name[16] == '-' && Digits(name + 17, 3) >= 0;
}

// Days since 1970-01-01 of a date, and the date of such a day (the proleptic Gregorian calendar).
static int64_t DaysOfDate(int64_t year, int month, int day)
{
    // The year is taken to begin in March, which puts the leap day last. 1970-01-01 falls in 1969
    // so counted: era 4, year 369 of it, day 306, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t ofEra = year - era * 400;
    int64_t ofYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t ofCycle = ofEra * 365 + ofEra / 4 - ofEra / 100 + ofYear;
    return era * 146097 + ofCycle - 719468;
}

static void DateOfDays(int64_t days, int* year, int* month, int* day)
{
    // The same steps backwards. Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306
    // from March, shifted month 10; that is January 1, and the year moves on by one to 1970.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t ofCycle = days - era * 146097;
    int64_t ofEra = (ofCycle - ofCycle / 1460 + ofCycle / 36524 - ofCycle / 146096) / 365;
    int64_t ofYear = ofCycle - (365 * ofEra + ofEra / 4 - ofEra / 100);
    int64_t shifted = (5 * ofYear + 2) / 153;
    *day = (int)(ofYear - (153 * shifted + 2) / 5 + 1);
    *month = (int)(shifted < 10 ? shifted + 3 : shifted - 9);
    *year = (int)(ofEra + era * 400 + (*month <= 2));
}

// Seconds since 1970-01-01 UTC, or 0 for a name that is neither version nor pin.
// "20270103T234501Z-000.bin" is day 20821 and 85501 seconds, so 1799019901; the sequence does not
// count.
int64_t VersionTime(const char* name)
{
    if (!IsStem(name, kVersionEnd) && !IsStem(name, kPinEnd)) return 0;
    int64_t days = DaysOfDate(Digits(name, 4), Digits(name + 4, 2), Digits(name + 6, 2));
    return days * 86400 + Digits(name + 9, 2) * 3600 + Digits(name + 11, 2) * 60 + Digits(name + 13, 2);
}

static void StemAt(int64_t seconds, int sequence, char* out)
{
    // Rounds down, not towards zero: second -1 is day -1 with 86399 seconds in it, 23:59:59 on
    // 1969-12-31.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t inDay = seconds - days * 86400;
    int year, month, day;
    DateOfDays(days, &year, &month, &day);
    // Zero-padded fields of fixed width make names sort as times, which NewestFirst and NextStem
    // rely on. The ending is left to the caller.
    snprintf(out, kVersionNameSize, "%04d%02d%02dT%02d%02d%02dZ-%03d", year % 10000, month, day, (int)(inDay / 3600),
             (int)(inDay / 60 % 60), (int)(inDay % 60), sequence);
}

// What a listing of the folder found.
struct Listing {
    VersionList versions;
    int room;
    char (*pins)[kVersionNameSize];
    int pinCount, pinRoom;
    // One listing notes up to eight; the rest wait for a later one.
    char leftovers[kLeftoversAtOnce][kStagedPathSize];
    int leftoverCount;
    int outOfMemory;
};

// Room goes 64, 128, 256. If realloc fails, the old block and *room stay as they were, and the
// items so far can still be freed.
static int Grow(void** items, int* room, size_t each)
{
    int more = *room ? *room * 2 : 64;
    void* grown = realloc(*items, (size_t)more * each);
    if (!grown) return 0;
    *items = grown;
    *room = more;
    return 1;
}

// Sorts names into versions, pins and leftovers and passes over others, such as path.txt. It has
// no result to stop the listing with, so it only notes a lack of memory, which ListFolderOf turns
// into a failure.
static void NoteEntry(void* context, const char* name)
{
    Listing* listing = (Listing*)context;
    size_t length = strlen(name);
    if (IsStem(name, kVersionEnd)) {
        VersionList* list = &listing->versions;
        if (list->count == listing->room &&
            !Grow((void**)&list->versions, &listing->room, sizeof(SaveVersion))) {
            listing->outOfMemory = 1;
            return;
        }
        SaveVersion* version = &list->versions[list->count++];
        memcpy(version->name, name, length + 1);
        version->pinned = 0;
    } else if (IsStem(name, kPinEnd)) {
        if (listing->pinCount == listing->pinRoom &&
            !Grow((void**)&listing->pins, &listing->pinRoom, kVersionNameSize)) {
            listing->outOfMemory = 1;
            return;
        }
        memcpy(listing->pins[listing->pinCount++], name, length + 1);
    } else if (length > 4 && strcmp(name + length - 4, ".tmp") == 0 && length < (size_t)kStagedPathSize &&
               listing->leftoverCount < kLeftoversAtOnce) {
        memcpy(listing->leftovers[listing->leftoverCount++], name, length + 1);
    }
}

static int NewestFirst(const void* a, const void* b)
{
    return strcmp(((const SaveVersion*)b)->name, ((const SaveVersion*)a)->name);
}

// Lists the folder; a folder that is not there holds nothing.
static int ListFolderOf(const StagedWriteCalls* c, const SaveHistory* history, Listing* listing, int* error)
{
    memset(listing, 0, sizeof *listing);
    char inside[kStagedPathSize];
    FileFacts facts;
    if (!VersionPath(c, history, kPathFileName, inside)) {
        *error = c->nameTooLong;
        return 0;
    }
    if (!c->look(history->folder, &facts, error)) return 0;
    if (!facts.exists) return 1;
    int listed = c->listFolder(inside, NoteEntry, listing, error);
    if (listed && listing->outOfMemory) listed = 0;
    if (listed) {
        VersionList* list = &listing->versions;
        if (list->count > 1) qsort(list->versions, (size_t)list->count, sizeof(SaveVersion), NewestFirst);
        // A pin matches on the 20 bytes of the stem, since the endings differ; a pin without its
        // version marks nothing.
        for (int i = 0; i < list->count; i++)
            for (int p = 0; p < listing->pinCount; p++)
                list->versions[i].pinned |= strncmp(list->versions[i].name, listing->pins[p], kStemLength) == 0;
    }
    free(listing->pins);
    listing->pins = NULL;
    // A partial list is not handed on, because its first entry need not be the newest version.
    if (!listed) FreeVersionList(&listing->versions);
    return listed;
}

void FreeVersionList(VersionList* list)
{
    free(list->versions);
    list->versions = NULL;
    list->count = 0;
}

// On 1 the array passes to the caller, who frees it with FreeVersionList.
int ListSaveVersions(const StagedWriteCalls* c, const SaveHistory* history, VersionList* list, int* error)
{
    Listing* listing = (Listing*)malloc(sizeof(Listing));
    if (!listing) return 0;
    int listed = ListFolderOf(c, history, listing, error);
    *list = listing->versions;
    free(listing);
    return listed;
}

// The folder and those above it that are missing; only the folder's own failure counts. A drive ("C:") and a
// root are no folders to make.
static int MakeFolders(const StagedWriteCalls* c, const char* folder, int* error)
{
    if (!c->makeFolder) return 0;
    if (c->makeFolder(folder, error)) return 1;
    char above[kStagedPathSize];
    size_t length = strlen(folder);
    // Works from the top down: "/a/b/c" makes "/a", then "/a/b", and the last call makes the
    // whole. Starting at 1 passes over the root.
    for (size_t at = 1; at < length; at++) {
        int ends = (folder[at] == '/' || folder[at] == '\\') && strchr(c->separators, folder[at]);
        if (!ends || strchr(c->separators, folder[at - 1])) continue;
        memcpy(above, folder, at);
        above[at] = '\0';
        int ignored = 0;
        c->makeFolder(above, &ignored);
    }
    return c->makeFolder(folder, error);
}

// Whether the version at path holds these bytes.
static int HoldsBytes(const StagedWriteCalls* c, const char* path, const void* bytes, size_t size)
{
    // The extra byte lets a longer file show itself, as got is then size + 1. A version that
    // cannot be read counts as different, so the bytes are kept again.
    unsigned char* held = (unsigned char*)malloc(size + 1);
    if (!held) return 0;
    FileRead read;
    int same = ReadRegularFile(c, path, kOpenToRead, 0, held, size + 1, &read) && read.got == size &&
               memcmp(held, bytes, size) == 0;
    free(held);
    return same;
}

// The name of the version kept now: its UTC time, and after the newest however the clock stands.
static void NextStem(const VersionList* list, char* stem)
{
    // Needs the list newest first. If the newest is "20270103T234501Z-000" and the clock shows
    // that second or an earlier one, the stem ends in "-001"; after "-999" it becomes
    // "20270103T234502Z-000".
    StemAt((int64_t)time(NULL), 0, stem);
    if (list->count == 0 || strncmp(stem, list->versions[0].name, kStemLength) > 0) return;
    const char* newest = list->versions[0].name;
    int sequence = Digits(newest + 17, 3);
    if (sequence < 999) {
        StemAt(VersionTime(newest), sequence + 1, stem);
        return;
    }
    StemAt(VersionTime(newest) + 1, 0, stem);
}

static int WriteWhole(const StagedWriteCalls* c, const char* path, const void* bytes, size_t size, int* error)
{
    FileWriteError failure = {0, 0};
    if (ReplaceFileWholeWith(c, path, bytes, size, 0, &failure)) return 1;
    *error = failure.systemError;
    return 0;
}

// The full path the folder is for, written once.
static int WritePathFile(const StagedWriteCalls* c, const SaveHistory* history, int* error)
{
    // The folder's name has only a shortened name and the path's letters, so this file is what
    // leads back to the save.
    char path[kStagedPathSize];
    FileFacts facts;
    if (!VersionPath(c, history, kPathFileName, path)) {
        *error = c->nameTooLong;
        return 0;
    }
    if (!c->look(path, &facts, error)) return 0;
    if (facts.exists) return 1;
    char text[kStagedPathSize + 1];
    int length = snprintf(text, sizeof text, "%s\n", history->save);
    return WriteWhole(c, path, text, (size_t)length, error);
}

// Gives 1 when the newest version holds the bytes, whether written now or found there already.
int KeepSaveVersion(const StagedWriteCalls* c, const SaveHistory* history, const void* bytes, size_t size, int* error)
{
    if (!c->listFolder || !MakeFolders(c, history->folder, error) || !WritePathFile(c, history, error)) return 0;
    Listing* listing = (Listing*)malloc(sizeof(Listing));
    if (!listing) return 0;
    int kept = ListFolderOf(c, history, listing, error);
    VersionList* list = &listing->versions;
    char path[kStagedPathSize];
    int ignored = 0;
    for (int i = 0; kept && i < listing->leftoverCount; i++)
        if (VersionPath(c, history, listing->leftovers[i], path)) c->remove(path, &ignored);
    // Only the newest is compared: contents A, B and then A again make three versions.
    int same = kept && list->count > 0 && VersionPath(c, history, list->versions[0].name, path) &&
               HoldsBytes(c, path, bytes, size);
    // The list was read before the write and lacks the new version: if kVersionsKept were 3,
    // entries 0 and 1 would stay beside it and those from 2 on would go. Nothing old is removed
    // unless the write succeeded.
    if (kept && !same) {
        char name[kVersionNameSize];
        NextStem(list, name);
        strcat(name, kVersionEnd);
        if (!VersionPath(c, history, name, path)) {
            *error = c->nameTooLong;
            kept = 0;
        } else {
            kept = WriteWhole(c, path, bytes, size, error);
        }
        // The one kept now is the newest: those from the kVersionsKept-th on go, but a pinned one.
        for (int i = kVersionsKept - 1; kept && i < list->count; i++)
            if (!list->versions[i].pinned && VersionPath(c, history, list->versions[i].name, path))
                c->remove(path, &ignored);
    }
    FreeVersionList(list);
    free(listing);
    return kept;
}

// The pin is an empty file beside the version: "20270103T234501Z-000.bin" gets
// "20270103T234501Z-000.pin". Unpinning removes that marker and leaves the version.
int PinSaveVersion(const StagedWriteCalls* c, const SaveHistory* history, const char* name, int pin, int* error)
{
    char marker[kVersionNameSize];
    if (!IsStem(name, kVersionEnd)) return 0;
    memcpy(marker, name, kStemLength);
    strcpy(marker + kStemLength, kPinEnd);
    char path[kStagedPathSize];
    if (!VersionPath(c, history, marker, path)) {
        *error = c->nameTooLong;
        return 0;
    }
    if (!pin) return c->remove(path, error);
    FileHandle file;
    int made = c->createNew(path, NULL, &file, error);
    // The marker is there already, so the version is pinned and the call has succeeded.
    if (made == kCallNameTaken) return 1;
    if (made != kCallDone) return 0;
    return c->close(file, error);
}
