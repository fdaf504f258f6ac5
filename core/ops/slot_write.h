// The write of one or more slots that import, clear and add share: under the save file's lock, the save file is
// read whole, checked against what the user was shown, and replaced in one step by itself with the slots' new
// bytes (core/ops/slot_write.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct QuestUi;
struct SlotTable;

// Whether a write into the save file keeps the save as it was as "<save file>.bak" beside it.
enum SaveBackup {
    kKeepSaveBackup,
    kNoSaveBackup,
};

// What a write puts into which slots.
struct SlotWrite {
    int count;                        // 1..6
    const int* slots;                 // count slots 1..6, each once, in slot order
    const unsigned char* const* data; // each slot's new bytes
    size_t size;                      // bytes of each slot written: kSlotSize, or 26,639 for a clear
    // The quest numbers written (one per slot), which no slot outside this write may hold; null for a clear.
    const int32_t* numbers;
    uint32_t code; // the operation's code for a save file that cannot be written
    // A move or a swap: instead of data (null), each slot gets the bytes of slot sources[i] of the save file as it
    // is read under the lock, so that the slots change places whole, whatever another program left in them.
    const int* sources = nullptr;
};

// Takes the lock, writes, lets the lock go, and only then shows the error box, if any (the save file's code, or
// 0x03000000 when a slot written no longer holds what the table shows or a slot outside the write now holds a
// number written). Tells ui->noteWrite what the user should know of a write that was done. Gives 1 when written.
int WriteSaveSlots(const QuestUi* ui, const SlotTable* table, const SlotWrite* write, SaveBackup backup);
