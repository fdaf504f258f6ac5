// The commands of the command line. Each tests and loads the save file afresh, as the window's open does, and
// gives an ExitStatus.
#pragma once

#include <string>
#include <vector>

struct QuestUi;
struct SlotTable;
struct TerminalUiState;

// Prints the six slots as an aligned table, or with json as one JSON array.
int RunList(const char* savePath, int json);

// Exports slot 1..6 to questPath; an existing file is replaced only with force. An empty slot is refused.
int RunExport(const char* savePath, int slot, const char* questPath, int force);

// Exports every non-empty slot into folder as slotK-qNNNNN-NAME.que (core/save/quest_file_name.h), all or none; refuses all of them when one exists
// without force.
int RunExportAll(const char* savePath, const char* folder, int force);

// Imports questPath into slot 1..6 after the window's question, or without asking when assumeYes. The save as it
// was is kept as SAVE.bak unless noBackup.
int RunImport(const char* savePath, int slot, const char* questPath, int assumeYes, int noBackup);

// Clears slot 1..6 after the window's question, or without asking when assumeYes; the backup as for RunImport.
// An empty slot is refused.
int RunClear(const char* savePath, int slot, int assumeYes, int noBackup);

// Adds the quest files, in the order given, into the empty slots in slot order after one question that names
// every change (or without asking when assumeYes), in one write of the save file; the backup as for RunImport.
// Every file is judged first: any that cannot go in refuses the whole add, every problem named with how many
// empty slots there are, unless skip, which writes those that can go in and names each one skipped and why.
int RunAdd(const char* savePath, const std::vector<std::string>& questPaths, int assumeYes, int noBackup, int skip);
// Restores the save file from SAVE.bak after the question that names every slot that differs (or without asking
// when assumeYes): the two change places, so that a second restore undoes the first. Prints where the save as it
// was now is.
int RunRestore(const char* savePath, int assumeYes);
// Restores the save file from version id of its history (1 the newest) after the question that names every slot
// that differs, or without asking when assumeYes: the save as it is becomes SAVE.bak and the newest version.
int RunRestoreFrom(const char* savePath, int id, int assumeYes);

// Prints where the save's history is and its versions, newest first: id, local date and time, and the slots where
// each differs from the save now (slot, quest now, quest then); with json as one JSON object.
int RunHistory(const char* savePath, int json);
// Pins version id (pin 1), so that it is never removed, or lets it go (pin 0).
int RunPinVersion(const char* savePath, int id, int pin);
// Prints the slots that differ between two save files: slot, quest in SAVE, quest in OTHER; with json as one JSON
// array.
int RunDiff(const char* savePath, const char* otherPath, int json);

// Prints the quest number and name of each quest file, as a table or with json as one JSON array; a file that
// cannot be read gets its error line and the others are still shown.
int RunInfo(const std::vector<std::string>& questPaths, int json);

// Lists every quest file (.que) in the folders and files at paths (the folders' folders too when recursive):
// number, name and file, identical files together, problems named; with savePath not empty, the slot of that save
// that holds each number. As a table, or with json as one JSON array.
int RunQuests(const std::vector<std::string>& paths, const char* savePath, int recursive, int json);

// Swaps slots a and b, or moves the quest of slot from to the empty slot to, after one question naming both (or
// without asking when assumeYes), in one write; the backup as for RunImport.
int RunSwap(const char* savePath, int a, int b, int assumeYes, int noBackup);
int RunMove(const char* savePath, int from, int to, int assumeYes, int noBackup);

// Sets ui up for state and opens the save file with the core's open sequence into a fresh table, without the
// window's display names (the command line prints names from the raw names); gives 1 when it opened, 0 after its
// error line.
int OpenSaveForCommand(QuestUi* ui, TerminalUiState* state, SlotTable* table, const char* savePath);
