// Reading the six quest slots of a save file into the slot table.
#include "save/slot_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/file_access.h"
#include "save/quest_name.h"

SaveSizeClass ClassifySaveSize(uint64_t size)
{
    if (size == kSaveFileSize) return kSaveAccepted;
    if (size == kEncryptedSaveSize) return kSaveEncrypted;
    return kSaveWrongSize;
}

// Reads the name field and the number of every slot through one stream. A byte that a short file does not deliver
// keeps the value it had, so the number is read into its own two bytes rather than into a fresh variable; a read
// that fails (not the end of the file) gives 0, for a slot not read is no empty slot.
static int ReadSlots(SlotTable* table, FILE* stream)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        QuestSlot* row = &table->slots[slot - 1];
        if (fseek(stream, SlotStart(slot) + kQuestNameOffset, SEEK_SET) != 0) return 0;
        if (fread(row->rawName, 1, kQuestNameSize, stream) != kQuestNameSize && ferror(stream)) return 0;

        unsigned char bytes[2] = {(unsigned char)(row->number & 0xFF), (unsigned char)((row->number >> 8) & 0xFF)};
        if (fseek(stream, SlotStart(slot) + kQuestNumberOffset, SEEK_SET) != 0) return 0;
        if (fread(bytes, 1, sizeof bytes, stream) != sizeof bytes && ferror(stream)) return 0;
        row->number = DecodeQuestNumber(bytes);
    }
    return 1;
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

// Read into a copy, so that a file that cannot be read leaves the table as it was.
static int ReadSaveFile(SlotTable* table, const char* path, int clearFirst, int displayNames)
{
    FILE* stream = OpenStream(path, "rb");
    if (!stream) return 0;
    SlotTable read = *table;
    if (clearFirst) {
        for (int i = 0; i < kSlotCount; i++) {
            QuestSlot* row = &read.slots[i];
            row->number = 0;
            memset(row->numberText, 0, sizeof row->numberText);
            memset(row->rawName, 0, sizeof row->rawName);
        }
    }
    int done = ReadSlots(&read, stream);
    fclose(stream);
    if (!done) return 0;
    MakeSlotTexts(&read, displayNames);
    *table = read;
    return 1;
}

int LoadSaveFile(SlotTable* table, const char* path) { return ReadSaveFile(table, path, 1, 1); }

int LoadSaveFileWithoutDisplayNames(SlotTable* table, const char* path) { return ReadSaveFile(table, path, 1, 0); }

int RefreshSlotTable(SlotTable* table, const char* path) { return ReadSaveFile(table, path, 0, 1); }
