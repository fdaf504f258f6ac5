// A save file made of arbitrary bytes: the input fills the slot area over and over. Loading and re-reading it must
// give a table whose every row keeps its limits.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "save/quest_name.h"
#include "save/slot_table.h"

#define CHECK(condition) \
    do {                 \
        if (!(condition)) __builtin_trap(); \
    } while (0)

static char savePath[64];

static void RemoveSave(void) { unlink(savePath); }

// One temporary file for the whole run, rewritten in place for every input.
static int SaveFile(void)
{
    static int fd = -1;
    if (fd < 0) {
        const char* base = getenv("TMPDIR");
        snprintf(savePath, sizeof savePath, "%s/sorvane-fuzz-XXXXXX", base && strlen(base) < 32 ? base : "/tmp");
        fd = mkstemp(savePath);
        CHECK(fd >= 0);
        atexit(RemoveSave);
    }
    return fd;
}

static void CheckRow(const QuestSlot& row, const unsigned char* slot)
{
    CHECK(row.rawName[kQuestNameSize] == 0);
    CHECK(memcmp(row.rawName, slot + kQuestNameOffset, kQuestNameSize) == 0);
    CHECK(row.number >= 0 && row.number <= 65535);
    CHECK(row.number == (slot[kQuestNumberOffset] | (slot[kQuestNumberOffset + 1] << 8)));

    char text[kNumberTextSize];
    snprintf(text, sizeof text, "%d", (int)row.number);
    CHECK(memchr(row.numberText, 0, sizeof row.numberText) != NULL);
    CHECK(strcmp(row.numberText, text) == 0);

    CHECK(memchr(row.displayName, 0, sizeof row.displayName) != NULL);
    char* display = QuestNameToDisplay(row.rawName);
    CHECK(display != NULL);
    CHECK(strcmp(row.displayName, display) == 0);
    free(display);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Outside the slot area the file stays zero; only the area is rewritten.
    static std::vector<unsigned char> save(kSaveFileSize);
    size_t area = (size_t)kSlotCount * kSlotSize;
    unsigned char* slots = &save[kSlotAreaStart];
    if (size == 0) {
        memset(slots, 0, area);
    } else {
        // The tile, then the filled part copied after itself until the area is full.
        size_t filled = size < area ? size : area;
        memcpy(slots, data, filled);
        while (filled < area) {
            size_t n = filled < area - filled ? filled : area - filled;
            memcpy(slots + filled, slots, n);
            filled += n;
        }
    }
    int fd = SaveFile();
    static bool sized = false;
    if (!sized) sized = pwrite(fd, save.data(), save.size(), 0) == (ssize_t)save.size();
    CHECK(sized);
    CHECK(pwrite(fd, slots, area, kSlotAreaStart) == (ssize_t)area);

    SlotTable table;
    memset(&table, 0xA5, sizeof table);
    CHECK(LoadSaveFile(&table, savePath) == 1);
    for (int slot = 1; slot <= kSlotCount; slot++) CheckRow(table.slots[slot - 1], &save[SlotStart(slot)]);

    // A re-read of the unchanged file gives the same table.
    SlotTable again = table;
    CHECK(RefreshSlotTable(&again, savePath) == 1);
    CHECK(memcmp(&again, &table, sizeof table) == 0);
    return 0;
}
