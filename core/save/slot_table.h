// The in-memory picture of the current save file: its path and, per slot, the quest number and name.
#pragma once

#include "platform/path_limit.h"
#include "save/save_layout.h"

enum {
    kRawNameSize = kQuestNameSize + 1,             // the name field and a zero byte that is never overwritten
    kNumberTextSize = 12,                          // "%d" of 0..65535
    kDisplayNameSize = 2 * kQuestNameSize + 1,     // at most two code-page-932 bytes per unit, and a terminator
};

struct QuestSlot {
    int32_t number;                    // the two bytes from the file in the low half: 0..65535
    char rawName[kRawNameSize];        // all 240 bytes of the name field; rawName[240] is always 0
    char numberText[kNumberTextSize];  // number as "%d"
    char displayName[kDisplayNameSize];  // code page 932; empty when the conversion could not allocate
};

struct SlotTable {
    int loaded;                      // a save file has been accepted; never cleared again
    char savePath[kPathBufferSize];  // UTF-8 on Windows
    QuestSlot slots[kSlotCount];     // row i is slot i + 1
};

enum SaveSizeClass {
    kSaveAccepted,   // 462,848 bytes
    kSaveEncrypted,  // 462,864 bytes
    kSaveWrongSize,  // anything else
};

SaveSizeClass ClassifySaveSize(uint64_t size);

// The first slot other than except (0 for none) whose quest number is number, as the table last read it (the 0
// of empty slots included); 0 when none is, or when there is no table.
int SlotHoldingNumber(const SlotTable* table, int32_t number, int except);

// Fills all six rows from the save file at path: numbers, raw names, number texts and display names.
// Gives 1 when done, 0 when the file cannot be opened or a read fails; the table is then as it was.
// Tests neither the size nor `loaded`, and leaves the save path alone: the caller owns both.
// Bytes that a short file does not deliver stay zero.
int LoadSaveFile(SlotTable* table, const char* path);

// As LoadSaveFile, but every display name is left empty and no code page 932 conversion is set up.
int LoadSaveFileWithoutDisplayNames(SlotTable* table, const char* path);

// Re-reads all six rows without clearing them first; results as LoadSaveFile. On a full-sized file the result is
// the same as a load; a byte that a shortened file no longer holds keeps the value it had.
int RefreshSlotTable(SlotTable* table, const char* path);

// The reads above, over a table of file calls, with the system's code in *error when a call failed (0 for a file
// that is no regular file).
enum SlotTableRead {
    kLoadSlots,
    kLoadSlotsWithoutDisplayNames,
    kRefreshSlots,
};
struct StagedWriteCalls;
int ReadSlotTableWith(const StagedWriteCalls* calls, SlotTable* table, const char* path, SlotTableRead how,
                      int* error);
