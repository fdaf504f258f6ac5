// Reading the six quest slots of a save file into the slot table.
#include "save/slot_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/file_read.h"
#include "save/quest_name.h"

SaveSizeClass ClassifySaveSize(uint64_t size)
{
    if (size == kSaveFileSize) return kSaveAccepted;
    if (size == kEncryptedSaveSize) return kSaveEncrypted;
    return kSaveWrongSize;
}

int SlotHoldingNumber(const SlotTable* table, int32_t number, int except)
{
    for (int slot = 1; table && slot <= kSlotCount; slot++)
        if (slot != except && table->slots[slot - 1].number == number) return slot;
    return 0;
}

// Copies the bytes of the save at from..from+size that the file delivered (got bytes of it) to out.
static void CopyDelivered(const unsigned char* image, size_t got, long from, size_t size, unsigned char* out)
{
    for (size_t i = 0; i < size && (size_t)from + i < got; i++) out[i] = image[(size_t)from + i];
}

// Takes the name field and the number of every slot from the image read. A byte that a short file does not
// deliver keeps the value it had, so the number is taken into its own two bytes rather than into a fresh variable.
static void TakeSlots(SlotTable* table, const unsigned char* image, size_t got)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        QuestSlot* row = &table->slots[slot - 1];
        CopyDelivered(image, got, SlotStart(slot) + kQuestNameOffset, kQuestNameSize, (unsigned char*)row->rawName);
        unsigned char bytes[2] = {(unsigned char)(row->number & 0xFF), (unsigned char)((row->number >> 8) & 0xFF)};
        CopyDelivered(image, got, SlotStart(slot) + kQuestNumberOffset, sizeof bytes, bytes);
        row->number = DecodeQuestNumber(bytes);
    }
}

static void MakeSlotTexts(SlotTable* table, int displayNames)
{
    for (int i = 0; i < kSlotCount; i++) {
        QuestSlot* row = &table->slots[i];
        snprintf(row->numberText, sizeof row->numberText, "%d", (int)row->number);
    }
    for (int i = 0; i < kSlotCount; i++) {
        QuestSlot* row = &table->slots[i];
        row->displayName[0] = '\0';
        if (!displayNames) continue;
        char* display = QuestNameToDisplay(row->rawName);
        if (display) {
            // Two bytes per unit at most, and a 240-byte name has at most 240 units: it always fits.
            snprintf(row->displayName, sizeof row->displayName, "%s", display);
            free(display);
        }
    }
}

// Read into a copy, so that a file that cannot be read leaves the table as it was; a read that fails (not the end
// of the file) gives 0, for a slot not read is no empty slot.
int ReadSlotTableWith(const StagedWriteCalls* c, SlotTable* table, const char* path, SlotTableRead how, int* error)
{
    *error = 0;
    unsigned char* image = (unsigned char*)malloc(kSaveFileSize);
    if (!image) return 0;
    FileRead done;
    int whole = ReadRegularFile(c, path, kOpenToRead, 0, image, kSaveFileSize, &done);
    *error = done.error;
    if (!whole) {
        free(image);
        return 0;
    }
    SlotTable read = *table;
    if (how != kRefreshSlots) {
        for (int i = 0; i < kSlotCount; i++) {
            QuestSlot* row = &read.slots[i];
            row->number = 0;
            memset(row->numberText, 0, sizeof row->numberText);
            memset(row->rawName, 0, sizeof row->rawName);
        }
    }
    TakeSlots(&read, image, done.got);
    free(image);
    MakeSlotTexts(&read, how != kLoadSlotsWithoutDisplayNames);
    *table = read;
    return 1;
}

static int ReadSaveFile(SlotTable* table, const char* path, SlotTableRead how)
{
    int error = 0;
    return ReadSlotTableWith(&kPlatformWriteCalls, table, path, how, &error);
}

int LoadSaveFile(SlotTable* table, const char* path) { return ReadSaveFile(table, path, kLoadSlots); }

int LoadSaveFileWithoutDisplayNames(SlotTable* table, const char* path)
{
    return ReadSaveFile(table, path, kLoadSlotsWithoutDisplayNames);
}

int RefreshSlotTable(SlotTable* table, const char* path) { return ReadSaveFile(table, path, kRefreshSlots); }
