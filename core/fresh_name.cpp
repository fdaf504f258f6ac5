// The one maker of the names beside a file.
#include "fresh_name.h"

#include <stdio.h>
#include <string.h>

#include "platform/path.h"
#include "platform/path_limit.h"

// "~" and the sixteen letters of a cut name.
enum { kCutMarkLength = 17 };

static int IsCharacterStart(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// The bytes of the longest start of base, on a whole character, that the folder counts as at most room.
static size_t StartWithin(const char* base, size_t length, size_t room)
{
    size_t kept = 0, counted = 0;
    while (kept < length) {
        size_t next = kept + 1;
        while (next < length && !IsCharacterStart((unsigned char)base[next])) next++;
        counted += FolderEntryLength(base + kept, next - kept);
        if (counted > room) break;
        kept = next;
    }
    return kept;
}

int MakeEntryName(const char* target, const char* separators, const char* lead, const char* end, char* name,
                  size_t size)
{
    size_t folderLength = FolderPartLength(target, separators);
    const char* base = target + folderLength;
    size_t baseLength = strlen(base);
    size_t around = FolderEntryLength(lead, strlen(lead)) + FolderEntryLength(end, strlen(end));
    int length;
    if (around + FolderEntryLength(base, baseLength) <= kFolderEntryLimit) {
        length = snprintf(name, size, "%.*s%s%s%s", (int)folderLength, target, lead, base, end);
    } else {
        // 64-bit FNV-1a of the whole base: the part cut away still tells this name from its neighbours'.
        uint64_t hash = 0xCBF29CE484222325u;
        for (size_t i = 0; i < baseLength; i++) hash = (hash ^ (unsigned char)base[i]) * 0x100000001B3u;
        size_t room = kFolderEntryLimit - around - kCutMarkLength;
        size_t kept = StartWithin(base, baseLength, room);
        length = snprintf(name, size, "%.*s%s%.*s~%016llx%s", (int)folderLength, target, lead, (int)kept, base,
                          (unsigned long long)hash, end);
    }
    return length > 0 && (size_t)length < size;
}

int MakeFreshName(const char* target, const char* separators, const char* lead, uint64_t seed, char* name, size_t size)
{
    static uint64_t calls = 0;
    seed ^= ++calls * 0x9E3779B97F4A7C15u;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    char end[12] = ".";
    for (int i = 1; i <= 6; i++) {
        end[i] = kLetters[seed % 36];
        seed = seed / 36 ^ (seed << 29);
    }
    memcpy(end + 7, ".tmp", 5);
    return MakeEntryName(target, separators, lead, end, name, size);
}
