// The command line's QuestUi: the file "dialog" answers with the path from the arguments, questions are asked on
// the terminal (or answered by --yes) with names in full, errors go to stderr as one UTF-8 line.
#pragma once

#include <string>
#include <vector>

struct QuestUi;
struct SlotTable;

// What one command tells its QuestUi, and what the QuestUi saw; all zero at the start of a command.
struct TerminalUiState {
    const char* questPath;   // the quest file that the file dialog chooses
    int assumeYes;           // --yes: every question is answered Yes without asking
    int keepBackup;          // import and clear keep the save as it was as SAVE.bak
    const SlotTable* table;  // the command's slots, for what an import replaces
    int severalSlots;        // an add of more than one file: what is said of the write speaks of slots
    std::vector<std::string> skippedLines; // add --skip: each file skipped, with why, for its question to name
    int collectErrors;       // error lines go into collected instead of stderr
    std::vector<std::string> collected;

    int errorShown;   // an error line went to stderr
    int pathTooLong;  // questPath does not fit in 259 bytes, so no file was chosen
    int noTerminal;   // a question came, but stdin is no terminal to answer it
    int answeredNo;
    int slotPartlyWritten;  // the error line was of a slot written in place that failed part way
    int writtenInPlace;     // the slot went into the save file in place: no backup was kept
    int inPlaceForeseen;    // the user was told so before the question
    int ownerNotKept;       // the save file now belongs to this user rather than to its former owner or group
    std::string backupPath; // where the core kept the save as it was, or empty
    std::vector<std::string> addedLabels; // an add's quests as its question named them, in slot order
    std::string importedLabel;            // an import's quest as its question named it
    int versionNotKept;     // the save as it was could not be kept in its history (versionError the system's code)
    int versionError;
    int restoreFromId;      // restore --from: the version put back (its time in restoreFromTime), else 0
    std::string restoreFromTime;
};

// Fills ui for a command line run that reports into state; the quest file paths start empty.
void InitTerminalQuestUi(QuestUi* ui, TerminalUiState* state);

// Says why a transfer gave 0 when the core reported nothing itself (the path did not fit, no terminal to ask
// on, or the answer was No); says nothing when the core already printed its error.
void ReportUnwritten(const TerminalUiState* state, const char* questPath);

// After an import or a clear: says that no backup was kept when the slot was written in place (unless the user
// heard so before the question), or that the save file's owner could not be kept; and gives the exit status of a
// failure, which is kExitPartlyWritten when the slot may be partly written and says so.
void ReportWriteNotes(const TerminalUiState* state, const char* savePath);
int ReportSlotWriteFailure(const TerminalUiState* state, const char* savePath, int slot);
// As ReportSlotWriteFailure, for an add's slots.
int ReportSlotsWriteFailure(const TerminalUiState* state, const char* savePath, const int* slots, int count);

// After a write that kept the save as it was: one line on stdout, "backup: " and where it is.
void ReportBackup(const TerminalUiState* state);

// A path as a word that the shell takes as it is: quoted when it holds anything but the plain characters.
std::string ShellWord(const std::string& path);

// Gives 1 when a typed answer (UTF-8) is a Yes: "y" or "yes" as a whole, in any case and in half-width or
// full-width letters ("ｙ", "ＹＥＳ"), or "はい", blanks (the ideographic space too) around it aside. Anything else,
// "n", "ｎ", "no" and "いいえ" among it, is a No.
int IsYesAnswer(const char* answer);
