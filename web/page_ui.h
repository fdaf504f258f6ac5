// The page's QuestUi. The page's dialogs are answered only after the call into the core has returned, so the core
// runs each step twice when it asks: first with the answer No, which writes nothing and leaves the question here
// for the page to ask, then, after the user's Yes, with the answer Yes. What the core reported is kept until the
// next step.
#pragma once

#include "quest_ui.h"

struct PageReport {
    int asked;          // a question was asked
    char question[2048];  // the window's question, with the quest's name in full (UTF-8)
    char questionCaption[64];
    int failed;          // an error box was shown
    char error[512];     // "ErrorCode 0x...\n\n" and the sentence
    char errorCaption[64];
    char reason[256];    // in English, or empty
};

struct PageUiState {
    const char* chosenPath;  // what the file dialog gives, or null for a cancelled dialog
    int answer;              // the answer to a question: 1 Yes, 0 No
    PageReport report;
};

// Fills ui with the page's answers, kept in state; the report is cleared.
void InitPageUi(QuestUi* ui, PageUiState* state);
