// The page's QuestUi. The page's dialogs are answered only after the call into the core has returned, so the core
// runs each step twice when it asks: first with the answer No, which writes nothing and leaves the question here
// for the page to ask, then, after the user's Yes, with the answer Yes. What the core reported is kept until the
// next step.
#pragma once

#include <stdint.h>

#include "quest_ui.h"
#include "save/slot_table.h"

// The core's texts are code page 932 here as everywhere; the page decodes them. A question is kept in its parts,
// so that the page can put the quest's name into it in full, from the name as stored (UTF-8).
struct PageReport {
    int asked;                  // a question was asked
    const char* questionFormat; // the window's question: "%d" the quest number, "%s" the name (code page 932)
    int32_t questionNumber;
    char questionName[kRawNameSize]; // UTF-8
    char questionCaption[64];        // code page 932
    // An add's question: the changes it names, in slot order (each into an empty slot), names as stored (UTF-8).
    int changeCount;
    struct {
        int slot;
        int32_t number;
        char name[kRawNameSize];
    } changes[kSlotCount];
    int noBackup; // the question's write keeps no backup, which its text then says (kQuestionNoBackupLine)
    int failed;                      // an error box was shown
    char error[512];                 // "ErrorCode 0x...\n\n" and the sentence, code page 932
    uint32_t errorCode;              // the code that text shows
    char errorCaption[64];
    char reason[256]; // in English, or empty
    int refusedFile;  // an add's quest file that was refused: its place among them, from 1; 0 for none
    int holdingSlot;  // the slot that holds a number refused as held by another slot, or 0
    // A failed write that could not put back every file: which is new and where its former content is (English,
    // module paths), or empty.
    char leftChanged[512];
};

struct PageUiState {
    const char* chosenPath; // what the file dialog gives, or null for a cancelled dialog
    int answer;             // the answer to a question: 1 Yes, 0 No
    PageReport report;
};

// Fills ui with the page's answers, kept in state; the report is cleared.
void InitPageUi(QuestUi* ui, PageUiState* state);
