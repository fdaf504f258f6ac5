// Generated save and quest files for the command line tests. Every byte that no test sets carries a pattern of its
// position, so a stray write shows.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "save_layout.h"

typedef std::vector<uint8_t> Bytes;

struct SlotContent {
    int number;        // 0 leaves the slot empty
    std::string name;  // raw bytes of the name field; shorter than 240 bytes gets a zero byte after it
};

// The save file most tests use: Japanese, Hangul and Latin names, a name with characters JSON must escape, and
// slots 2 and 5 empty.
extern const SlotContent kStandardSlots[kSlotCount];

// A save file of size bytes (kSaveFileSize unless a test wants another) with the pattern and the six slots.
Bytes MakeSave(const SlotContent slots[kSlotCount], size_t size = kSaveFileSize);

// A quest file with its own pattern (by seed), the number and the name.
Bytes MakeQuest(int number, const std::string& name, int seed, size_t size = kQuestFileSize);

// The 26,640 bytes of slot 1..6 in a save image.
Bytes SlotBytes(const Bytes& save, int slot);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);  // empty when missing
bool FileExists(const std::string& path);

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return path + "/" + name; }
    std::string path;
};
