// Quest files read as the import reads them: the size test, the name and the number.
#pragma once

#include <stdint.h>

#include "save/slot_table.h"

struct QuestUi;

// Tests that the file at path opens for reading (held without sharing, as the save file's test is) and is exactly
// one slot image. Gives 1 when it is; 0 after an error box (0xC00 it cannot be opened, 0xD00 wrong size).
int TestQuestFile(const QuestUi* ui, const char* path);

struct QuestFileInfo {
    int32_t number;
    char rawName[kRawNameSize];
};

// The number (0..65535) and name of a quest image of kSlotSize bytes: the name field from its offset, up to and
// including the first zero byte and at most 240 bytes, always terminated in rawName.
void QuestInfoFromImage(const unsigned char* image, QuestFileInfo* info);

// The size test, then the quest file at path read whole into image, as the import reads it. Gives 1 when image
// holds all kSlotSize bytes; 0 after an error box (0xC00, 0xD00, or 0xE00 it cannot be read whole).
int ReadQuestFile(const QuestUi* ui, const char* path, unsigned char image[kSlotSize]);

// ReadQuestFile, then the number and name of the image, as the import reads them before it asks. Gives 1 when
// info holds them; 0 after an error box (0xC00, 0xD00, or 0xE00 it cannot be read whole).
int ReadQuestFileInfo(const QuestUi* ui, const char* path, QuestFileInfo* info);
