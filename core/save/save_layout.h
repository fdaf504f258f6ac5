// Where the six quest slots lie in a save file, and the shape of one slot (which is also a quest file).
#pragma once

#include <stdint.h>

enum {
    kSaveFileSize = 0x71000,       // 462,848 bytes: unencrypted save data, the only size accepted
    kEncryptedSaveSize = 0x71010,  // 462,864 bytes: encrypted save data, refused with its own message
    kSlotAreaStart = 0x40000,
    kSlotCount = 6,
    kSlotSize = 0x6810,  // 26,640 bytes; slots follow one another without gaps
    kQuestFileSize = kSlotSize,

    kQuestNumberOffset = 0x64,  // unsigned 16-bit little-endian; 0 in an empty slot
    kQuestNameOffset = 0x80,    // UTF-8, ended by the first zero byte unless it fills the field
    kQuestNameSize = 240,
};

// The quest number from the two bytes of its field (at kQuestNumberOffset of a slot or a quest file).
inline int32_t DecodeQuestNumber(const unsigned char field[2]) { return (int32_t)(field[0] | (field[1] << 8)); }

// Byte offset of slot 1..6 in the save file.
inline long SlotStart(int slot) { return kSlotAreaStart + (long)(slot - 1) * kSlotSize; }

inline int IsSlotNumber(int slot) { return slot >= 1 && slot <= kSlotCount; }
