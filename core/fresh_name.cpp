// The one maker of fresh names beside a file.
#include "fresh_name.h"

#include <stdio.h>
#include <string.h>

#include "platform/path.h"

int MakeFreshName(const char* target, const char* separators, const char* lead, uint64_t seed, char* name, size_t size)
{
    static uint64_t calls = 0;
    seed ^= ++calls * 0x9E3779B97F4A7C15u;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    char letters[7];
    for (int i = 0; i < 6; i++) {
        letters[i] = kLetters[seed % 36];
        seed = seed / 36 ^ (seed << 29);
    }
    letters[6] = '\0';

    size_t folderLength = FolderPartLength(target, separators);
    const char* base = target + folderLength;
    size_t baseLength = strlen(base);
    // ".<six letters>.tmp" and the lead take this much of the entry.
    size_t room = kFolderEntryLimit - strlen(lead) - 11;
    if (baseLength > room) {
        baseLength = room;
        while (baseLength > 0 && ((unsigned char)base[baseLength] & 0xC0) == 0x80) baseLength--;
    }
    int length =
        snprintf(name, size, "%.*s%s%.*s.%s.tmp", (int)folderLength, target, lead, (int)baseLength, base, letters);
    return length > 0 && (size_t)length < size;
}
