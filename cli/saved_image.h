// What history, diff and restore --from share: a save file's bytes whole, the slots where two saves differ, and
// a save's history as the command line finds it.
#pragma once

#include <string>
#include <vector>

#include "quest_ui.h"
#include "save/quest_file.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "write/save_history.h"

// Reads the save file at path whole; 0 when it cannot be read or is not a save file's size.
int ReadSaveImage(const char* path, std::vector<unsigned char>* image);

// One slot whose bytes differ: its quest in the first save and in the second.
struct SlotDifference {
    int slot;
    QuestFileInfo first, second;
};
std::vector<SlotDifference> DifferingSlots(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// "quest 1001 雪山の試練", or what an empty slot is called.
std::string SlotQuestLabel(const QuestFileInfo& quest);

// A version's time in the user's local date and time, "2027-01-04 08:45:01".
std::string VersionLocalTime(const char* name);

// The save's history and its versions, newest first (FreeVersionList lets go); 0 after its error line.
int FindHistoryForCommand(QuestUi* ui, const char* savePath, SaveHistory* history, VersionList* list);

// A save file opened as every command's is, with its history's versions newest first.
struct SaveWithHistory {
    QuestUi ui;
    TerminalUiState state;
    SlotTable table;
    SaveHistory history;
    VersionList list;
};

// Opens the save file as OpenSaveForCommand does and finds its history as FindHistoryForCommand does; gives 1 with
// opened filled (FreeVersionList(&opened->list) lets go), 0 after its error line.
int OpenSaveWithHistory(SaveWithHistory* opened, const char* savePath);

// Gives 1 when id names one of the versions; 0 after its error line.
int VersionOfId(const VersionList* list, int id);
