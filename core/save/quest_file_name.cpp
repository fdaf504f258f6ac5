// Names of exported quest files.
#include "save/quest_file_name.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fresh_name.h"
#include "platform/path.h"
#include "platform/path_limit.h"
#include "save/quest_name.h"

// A unit that no file system takes in a name as it is, or that is no character at all.
static int IsRefusedUnit(uint16_t unit)
{
    if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return 1;
    if (unit >= 0xD800 && unit <= 0xDFFF) return 1;
    if (unit >= 0xFDD0 && unit <= 0xFDEF) return 1;
    if (unit == 0xFFFE || unit == 0xFFFF) return 1;
    return unit < 0x80 && strchr("<>:\"/\\|?*", (char)unit) != NULL;
}

static size_t Utf8Length(uint16_t unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

static void PutUtf8(uint16_t unit, char* at)
{
    if (unit < 0x80) {
        at[0] = (char)unit;
    } else if (unit < 0x800) {
        at[0] = (char)(0xC0 | (unit >> 6));
        at[1] = (char)(0x80 | (unit & 0x3F));
    } else {
        at[0] = (char)(0xE0 | (unit >> 12));
        at[1] = (char)(0x80 | ((unit >> 6) & 0x3F));
        at[2] = (char)(0x80 | (unit & 0x3F));
    }
}

void SafeQuestName(const char* rawName, char* out, size_t size)
{
    if (size == 0) return;
    out[0] = '\0';
    uint16_t* units = DecodeUtf8Name(rawName);
    if (!units) return;
    const uint16_t* unit = units;
    if (*unit == 0xFEFF || *unit == 0xFFFE) unit++;
    size_t length = 0;
    for (; *unit; unit++) {
        uint16_t safe = IsRefusedUnit(*unit) ? (uint16_t)'_' : *unit;
        if (length + Utf8Length(safe) >= size) break;
        PutUtf8(safe, out + length);
        length += Utf8Length(safe);
    }
    free(units);
    // Windows drops trailing dots and spaces from a name, so a name that ends so would not be the one asked for.
    while (length > 0 && (out[length - 1] == '.' || out[length - 1] == ' ')) length--;
    out[length] = '\0';
}

static int IsCharacterStart(unsigned char byte) { return (byte & 0xC0) != 0x80; }

int MakeQuestFilePath(const char* folder, int slot, int32_t number, const char* rawName, char* out, size_t size)
{
    char name[3 * 240 + 1];
    SafeQuestName(rawName, name, sizeof name);
    char lead[32], bare[32];
    snprintf(lead, sizeof lead, "slot%d-q%05d-", slot, (int)number);
    snprintf(bare, sizeof bare, "slot%d-q%05d.que", slot, (int)number);
    char entry[kPathBufferSize];
    char joined[kPathBufferSize];
    size_t length = strlen(name);
    for (;;) {
        name[length] = '\0';
        int made = length > 0 ? MakeEntryName(name, kPathSeparators, lead, ".que", entry, sizeof entry)
                              : snprintf(entry, sizeof entry, "%s", bare) > 0;
        if (made && JoinPath(folder, entry, kPathSeparators, joined, sizeof joined) && PathWithinLimit(joined) &&
            strlen(joined) < size) {
            memcpy(out, joined, strlen(joined) + 1);
            return 1;
        }
        if (length == 0) break;
        // One character less, and the trailing dots and spaces that the cut leaves at the end.
        do length--;
        while (length > 0 && !IsCharacterStart((unsigned char)name[length]));
        while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) length--;
    }
    if (size > 0) out[0] = '\0';
    return 0;
}
