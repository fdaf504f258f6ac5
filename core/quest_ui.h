// How the core asks the user and reports to the user. Each front end (the window, the command line, the tests)
// fills one QuestUi; the core itself never shows anything.
#pragma once

#include <stdint.h>

#include "platform/file_calls.h"
#include "platform/path_limit.h"

// A file dialog's title buffer: the chosen file's name without its folder, as the dialogs of the code page
// forms hold it.
enum { kFileTitleBufferSize = 64 };

// Flags of a file dialog; the values are the platform's OFN_ flags, so the window passes them through unchanged.
enum {
    kDialogOverwritePrompt = 0x00000002,
    kDialogHideReadOnly = 0x00000004,
    kDialogFileMustExist = 0x00001000,
};

enum FileDialogKind {
    kOpenFileDialog,  // choose an existing file to read
    kSaveFileDialog,  // choose a file to write
};

struct FileDialogRequest {
    FileDialogKind kind;
    const char* title;
    const char* filter;  // description and pattern pairs, ended by an empty string: "A\0*.a\0"
    const char* defaultExtension;
    uint32_t flags;
    char* path;           // kPathBufferSize bytes (UTF-8 on Windows): the dialog starts from it and leaves the choice
                          // in it, a path within the 259-byte rule
    char* fileTitle;      // kFileTitleBufferSize bytes: the chosen file's name without its folder, whole characters
    void* platformBlock;  // a parameter block the front end keeps across uses, or null for a fresh one each time
};

// What a question asks about, beside its formatted code page 932 text, for a front end that phrases it itself.
enum QuestionKind {
    kQuestionWrite,   // import: write the quest file into the slot
    kQuestionDelete,  // clear the slot
    kQuestionAdd,     // add: write several quest files into slots at once (changes)
    kQuestionRestore, // restore: the save and its backup change places (changes: the slots that differ)
    kQuestionSwap,    // swap: two slots change places (changes: both, in slot order)
    kQuestionMove,    // move: a quest to an empty slot (changes: the slot it leaves, then the slot it goes to)
};

// One slot that an add or a restore changes: the quest that goes in, and what the slot holds now (number 0 for an
// empty slot, which every slot an add writes is).
struct QuestChange {
    int slot;                  // 1..6
    int32_t number;            // the quest that goes in: the quest file's number, or the backup's slot's
    const char* rawName;       // its name as stored: UTF-8, zero-terminated
    int32_t replacedNumber;    // the slot's quest number now, 0 when it is empty
    const char* replacedName;  // the slot's name now, as stored
};

// The pointers hold only while the question is asked.
struct QuestionSubject {
    QuestionKind kind;
    int slot;             // 1..6; for an add, the first change's
    int32_t number;       // the quest file's number (write) or the slot's (delete); for an add, the first change's
    const char* rawName;  // that quest's name as stored: UTF-8, zero-terminated
    const QuestChange* changes;  // an add's, restore's, swap's or move's changes, null for the others
    int changeCount;
    // What a write of slots will meet, told before it is asked: the save file's folder takes no new file, so the
    // slots go into the save file in place (inPlace), and so a write that was to keep the save as it was keeps no
    // backup (noBackup; the text then says so in a line of its own). backupPath: where the write keeps it, or ""
    // when it keeps none. All zero for a restore.
    int inPlace = 0;
    int noBackup = 0;
    const char* backupPath = "";
};

// More than the window's box says about an error, for a front end that can show it; the window ignores it.
struct ErrorDetail {
    const char* path;    // the file concerned (UTF-8 on Windows), or null
    const char* reason;  // in English: the system's error text or what is wrong with the file; empty when unknown
    // The slot was being written into the save file in place (its folder takes no new file) when the write
    // failed: some of its bytes may be new. 0 for every other error, after which nothing was written.
    int slotPartlyWritten;
    int questFile;    // an add's refusal of one of its quest files: its place among them, from 1; 0 otherwise
    int holdingSlot;  // a quest number refused because another slot holds it: that slot, else 0
    // A failed write that could not put back every file: which file is new and where its former content is kept,
    // in English (UTF-8 paths); empty when every file is as it was.
    const char* leftChanged = "";
    // The error's code, the number the text shows as "ErrorCode 0x...": set by the core's report, so that a front
    // end tells errors apart by it rather than by their text.
    uint32_t code = 0;
};

// Room for a backup's path: the path of the file a link names (as the staged write takes it) and ".bak".
enum { kBackupPathSize = 1024 + 4 };

// What a write that was done leaves for the user to know.
struct WriteNotes {
    int writtenInPlace;  // the folder takes no new file: the slot went into the save file itself, no backup was kept
    int ownerNotKept;    // the save file had another owner or group, which this user could not give the new one
    // Where the save as it was is now kept (beside the file that a link names), or empty when no backup was made.
    char backupPath[kBackupPathSize];
    // The save as it was could not be kept as a version in its history: the write went on all the same.
    int versionNotKept;
    int versionError;  // the system's code of the call that failed, or 0 when unknown
};

struct QuestUi {
    void* owner;    // the window that owns every dialog and box (an HWND on Windows)
    void* context;  // the implementation's own data

    // Shows the file dialog; gives 1 when a file was chosen (its path then in request->path), 0 when cancelled.
    int (*chooseFile)(const QuestUi* ui, FileDialogRequest* request);
    // Asks a Yes/No question with the information icon; gives 1 only when the answer is Yes, and 0 for No and for
    // a question dismissed or not shown at all. subject says what text asks about.
    int (*askYesNo)(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject);
    // Shows an error box with only OK and the error icon. detail is never null.
    void (*showError)(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail);
    // Told, when not null, after a slot was written when the write left something the user should know (see
    // WriteNotes). The window leaves it null.
    void (*noteWrite)(const QuestUi* ui, const WriteNotes* notes);

    // The quest file dialogs' own buffers: kept for the whole run so each dialog opens on its last choice.
    char exportPath[kPathBufferSize];
    char exportTitle[kFileTitleBufferSize];
    char importPath[kPathBufferSize];
    char importTitle[kFileTitleBufferSize];

    // The file calls the operations run on: null for the platform's own (a test gives a table of its own).
    const StagedWriteCalls* files;
    // The folder of the saves' histories (core/ops/save_versions.h): null for the user's own, "off" for none.
    const char* history;
};

inline const StagedWriteCalls* FileCallsOf(const QuestUi* ui) { return ui->files ? ui->files : &kPlatformWriteCalls; }
