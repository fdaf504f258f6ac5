// The command line tests' save files: the six slots they list and move, on the shared pattern files.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "no_new_files.h"
#include "save/save_layout.h"
#include "temp_dir.h"

struct SlotContent {
    int number;        // 0 leaves the slot empty
    std::string name;  // raw bytes of the name field; shorter than 240 bytes gets a zero byte after it
};

// The save file most tests use: Japanese, Hangul and Latin names, a name with characters JSON must escape, and
// slots 2 and 5 empty.
extern const SlotContent kStandardSlots[kSlotCount];

// A pattern save file of size bytes (kSaveFileSize unless a test wants another) with the six slots; a shorter one
// keeps the pattern only.
Bytes MakeSave(const SlotContent slots[kSlotCount], size_t size = kSaveFileSize);

// The save image with slot 1..6 replaced by image (26,640 bytes), or with its first 26,639 bytes zeroed (a clear).
Bytes WithSlot(Bytes save, int slot, const Bytes& image);
Bytes Cleared(Bytes save, int slot);

// A fresh temporary folder, removed with everything in it at the end of the scope.
struct TempFolder {
    TempFolder() : path(MakeTempDir()) {}
    ~TempFolder() { RemoveTree(path); }
    std::string Path(const std::string& name) const { return JoinPath(path, name); }
    std::string path;
};

// A fresh folder with the standard save as save.bin, written.
struct StandardSave {
    StandardSave();
    TempFolder folder;
    std::string save;
    Bytes image;  // the save's bytes
};

// text with each placeholder (a first of names) replaced everywhere by its second: an expected line naming the
// test's own files.
std::string FilledIn(std::string text, const std::vector<std::pair<std::string, std::string>>& names);

// A fresh folder with the standard save as save.bin and a pattern quest file as in.que beside it, both written.
struct SaveAndQuest {
    SaveAndQuest(unsigned questPattern, uint16_t questNumber, const std::string& questName);
    TempFolder folder;
    std::string save;
    std::string quest;
    Bytes image;       // the save's bytes
    Bytes questBytes;  // the quest file's bytes
};

// The names of everything in folder, to show that a command left nothing new behind.
std::set<std::string> FolderNames(const std::string& folder);


// The standard save with slot 3 emptied too: slots 2, 3 and 5 empty, slot 4 holding quest 7.
extern const SlotContent kThreeEmptySlots[kSlotCount];
// Every slot holding a quest, for swaps.
extern const SlotContent kFullSlots[kSlotCount];

// A player's folder of twenty quest files, named so that their name order (a shell's pack/*.que) is the order
// below: 01, 03 and 07 are quests that fit (3101 氷海の見回り, 3102 Second Wind, 3103 third); 02 is a copy of 01;
// 04 is cut short (26,000 bytes); 05 has quest number 7, which slot 4 of the saves above holds; 06 is no quest
// file at all (readme text); 08 and 09 share quest number 3108 with other bytes; 10 to 20 are quests 3110 to
// 3120, for which no empty slot is left.
struct QuestPack {
    std::vector<std::string> paths; // in name order
    std::vector<Bytes> bytes;       // each file's bytes
};
QuestPack WriteQuestPack(const std::string& folder);
