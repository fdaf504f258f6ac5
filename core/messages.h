// The error codes, sentences, captions and questions that the program shows, as code page 932 text.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ErrorDetail;
struct QuestUi;

// Each place that can fail has its own code.
enum ErrorCode : uint32_t {
    kErrorSaveOpenTest = 0x00000100,  // the save file cannot be opened for the size test
    kErrorSaveEncrypted = 0x00000200,
    kErrorSaveWrongSize = 0x00000300,
    kErrorSaveLoad = 0x00000400,          // passed the size test but cannot be read
    kErrorClearSlot1 = 0x00000500,        // clearing slot k: 0x500 + (k - 1) x 0x100, up to 0xA00
    kErrorUpdate = 0x00000B00,            // the Update command cannot re-read the save file
    kErrorQuestOpenTest = 0x00000C00,     // import: the quest file cannot be opened for the size test
    kErrorQuestWrongSize = 0x00000D00,
    kErrorQuestRead = 0x00000E00,         // import: the quest file cannot be read
    kErrorImportSave = 0x00001000,        // import: the save file cannot be written
    kErrorExportSave = 0x00001100,        // export: the save file cannot be read
    kErrorExportQuest = 0x00001200,       // export: the quest file cannot be written
    kErrorMessageLoop = 0x01000000,
    kErrorDuplicateNumber = 0x02000000,   // import: another slot holds the quest number, or it is 0
    kErrorSaveChanged = 0x03000000,       // import, clear, add, restore: a slot is no longer what the table shows
    // add: its own refusals, and the save file that cannot be written
    kErrorAddTooMany = 0x04000001,        // more quest files than empty slots
    kErrorAddNumberZero = 0x04000002,     // a quest file of quest number 0, which marks an empty slot
    kErrorAddNumberHeld = 0x04000003,     // another slot holds a quest file's number
    kErrorAddNumberTwice = 0x04000004,    // two of the quest files have the same number
    kErrorAddSave = 0x04000005,           // the save file cannot be written
    // restore: the save file and its backup change places
    kErrorRestoreSave = 0x05000001,           // the save file cannot be read, or the two cannot change places
    kErrorRestoreNoBackup = 0x05000002,       // there is no "<save>.bak" (also: the folder keeps none)
    kErrorRestoreBackupFolder = 0x05000003,   // "<save>.bak" is a folder
    kErrorRestoreBackupSize = 0x05000004,     // "<save>.bak" is not 462,848 bytes
    kErrorRestoreBackupEncrypted = 0x05000005, // "<save>.bak" is 462,864 bytes: encrypted save data
    kErrorRestoreNothing = 0x05000006,        // "<save>.bak" holds the save file's own bytes
    kErrorRestoreBackupRead = 0x05000007,     // "<save>.bak" cannot be read
    kErrorMoveSave = 0x06000001,              // move and swap: the save file cannot be written
};

extern const char kCaptionFileOpenError[];  // "File Open Error!": a file cannot be opened or has the wrong size
extern const char kCaptionError[];          // "Error!": the duplicate, the changed save and the message loop

extern const char kSentenceSaveCannotOpen[];
extern const char kSentenceQuestCannotOpen[];
extern const char kSentenceWrongSize[];
extern const char kSentenceEncrypted[];
extern const char kSentenceErrorOccurred[];
extern const char kSentenceDuplicateFormat[];  // "No.%d..." with the other slot's number
extern const char kSentenceSaveChanged[];      // changed since it was read; 更新 shows it as it is now
extern const char kSentenceNumberZero[];       // import: quest number 0, which marks an empty slot

extern const char kSentenceAddTooManyFormat[];  // %d quest files, %d empty slots
extern const char kSentenceAddNumberZero[];
extern const char kSentenceAddNumberTwice[];
// The number held by another slot is the import's sentence, kSentenceDuplicateFormat.
extern const char kSentenceNoBackup[];       // no backup to restore from
extern const char kSentenceNothingToRestore[];
extern const char kSentenceBackupCannotOpen[];
extern const char kSentenceRestoreFailed[];

extern const char kQuestionWriteFormat[];   // quest number %d, quest name %s
extern const char kCaptionConfirm[];
extern const char kQuestionDeleteFormat[];  // %s: the slot's display name
extern const char kCaptionDelete[];
// The add's question: one line per slot (each an empty one), then the closing question; its caption is
// kCaptionConfirm.
extern const char kQuestionAddLineFormat[];      // slot %d, quest number %d, quest name %s
extern const char kQuestionAddEmpty[];           // after each line: the slot is empty
extern const char kQuestionAddClose[];
// Put after a write's question when its save file's folder takes no new file: no backup will be kept.
extern const char kQuestionNoBackupLine[];
// The restore's question: one line per slot that differs, or the line that none does, then the closing question.
extern const char kQuestionRestoreLineFormat[];  // slot %d: now No.%d %s, back No.%d %s
extern const char kQuestionRestoreNoSlot[];
extern const char kQuestionRestoreClose[];
extern const char kCaptionRestore[];
extern const char kQuestEmptyName[];  // what an empty slot is called in a question
// The question of a move or a swap: one line per slot (slot %d, what it holds now %s, what it gets %s, each a
// quest as kQuestionQuestFormat names it or kQuestEmptyName), then the closing question; caption kCaptionConfirm.
extern const char kQuestionMoveLineFormat[];
extern const char kQuestionQuestFormat[];   // quest number %d, quest name %s
extern const char kQuestionSwapCloseFormat[]; // slot %d and slot %d change places
extern const char kQuestionMoveCloseFormat[]; // from slot %d to slot %d

// The code of clearing slot 1..6: 0x500 for slot 1 up to 0xA00 for slot 6.
uint32_t ClearSlotErrorCode(int slot);

// Room for every error text, and for a question holding a whole 240-unit display name.
enum { kErrorTextSize = 256, kQuestionTextSize = 1024 };

// "ErrorCode 0x%08X\n\n" and the sentence, cut to fit size.
void FormatErrorText(char* out, size_t size, uint32_t code, const char* sentence);

// Room for an error's reason.
enum { kErrorReasonSize = 160 };

// Formats the error text and shows it through the front end, with no file or reason.
void ReportError(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption);

// As ReportError, with the file concerned (or null) and the reason in English (or empty) for front ends that show
// them; the box's text is the same.
void ReportErrorAbout(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path,
                      const char* reason);

// As ReportErrorAbout, with the whole detail given.
void ReportErrorWithDetail(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption,
                           const ErrorDetail* detail);

// As ReportErrorAbout, with the reason that the last file operation on path failed (DescribeFileFailure). Call it
// right after the failure.
void ReportFileError(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path);
// As ReportFileError, with the system's code that the failed call gave back.
void ReportFileErrorCode(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path,
                         int systemError);

// The reason of a size refusal: "462,847 bytes; a save file has 462,848, encrypted save data 462,864", and of a
// quest file "26,639 bytes; a quest file has 26,640".
void DescribeSaveSize(uint64_t size, char* out, size_t outSize);
void DescribeQuestFileSize(uint64_t size, char* out, size_t outSize);
