// A scripted QuestUi for tests: it records every box and file dialog that the core asks for, and answers file
// dialogs and questions from queues that the test fills beforehand.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "quest_ui.h"

enum FakeBoxKind {
    kFakeErrorBox,     // showError: only OK, the error icon
    kFakeQuestionBox,  // askYesNo: Yes and No, the information icon
};

// One change that an add's question named, its names copied.
struct FakeChange {
    int slot;
    int32_t number;
    std::string name;
    int32_t replacedNumber;
    std::string replacedName;
};

struct FakeBox {
    FakeBoxKind kind;
    std::string text;
    std::string caption;
    void* owner;
    QuestionSubject subject;  // a question's; rawName copied into subjectName
    std::string subjectName;
    bool hasPath;             // an error's detail
    std::string path;
    std::string reason;
    bool slotPartlyWritten;   // an error's detail: a slot written in place failed part way
    std::vector<FakeChange> changes; // an add's question: its changes, in the order given (subject.changes null)
    int questFile = 0;        // an error's detail: the add's quest file refused, from 1
    int holdingSlot = 0;      // an error's detail: the slot that holds a number refused
    std::string backupPath;   // a question's subject.backupPath, copied (subject.backupPath emptied)
};

struct FakeFileDialog {
    FileDialogKind kind;
    std::string title;
    std::string filter;  // every byte up to and including the empty string that ends the list
    std::string defaultExtension;
    uint32_t flags;
    char* path;            // the buffer the core handed over
    char* fileTitle;
    void* platformBlock;
    std::string startPath;  // what the buffer held when the dialog opened
    void* owner;
};

// One scripted answer to a file dialog: a path, or a cancel.
struct FakeFileAnswer {
    bool chosen;
    std::string path;
};

struct FakeUi {
    QuestUi ui;  // hand &fake.ui to the core; its context points back here
    std::vector<FakeBox> boxes;
    std::vector<FakeFileDialog> dialogs;
    std::deque<FakeFileAnswer> fileAnswers;
    std::deque<bool> yesAnswers;
    int unscripted;  // dialogs and questions asked with an empty queue (answered cancel and No)
    int writtenInPlace;  // how often the core said that a slot was written in place, without a backup
    int ownerNotKept;    // how often the core said that the save file's owner could not be kept
    std::string backupPath; // where the last write told that it kept the save as it was; empty when none
    int versionNotKept;     // how often the core said that the save as it was could not go into its history
};

// Fills fake with empty queues and the recorders; owner is what every box and dialog records as its owner.
void InitFakeUi(FakeUi* fake, void* owner);

void QueueFile(FakeUi* fake, const std::string& path);
void QueueCancel(FakeUi* fake);
void QueueAnswer(FakeUi* fake, bool yes);

// The error boxes only, and the questions only, in the order they were shown.
std::vector<FakeBox> ErrorBoxes(const FakeUi* fake);
std::vector<FakeBox> Questions(const FakeUi* fake);
