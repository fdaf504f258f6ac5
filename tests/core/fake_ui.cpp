// The scripted QuestUi: answers come from queues, and everything asked is recorded for the test to look at.
#include "fake_ui.h"

#include <stdio.h>
#include <string.h>

// InitFakeUi puts the FakeUi's own address in context and the recorders cast it back here, so a
// FakeUi has to stay where it was initialised: the ui inside a copy would still record into the
// first object.
static FakeUi* FakeOf(const QuestUi* ui) { return (FakeUi*)ui->context; }

// A filter is pairs of strings ended by an empty one: keep every byte up to that end.
static std::string WholeFilter(const char* filter)
{
    if (!filter) return std::string();
    const char* end = filter;
    while (*end) end += strlen(end) + 1;
    // The extra byte is the null of the closing empty string. For "a\0*\0\0" end stops at offset 4
    // and 5 bytes are kept; an empty list keeps 1 byte, while a null filter gives none.
    return std::string(filter, (size_t)(end - filter) + 1);
}

static int ChooseFileFake(const QuestUi* ui, FileDialogRequest* request)
{
    FakeUi* fake = FakeOf(ui);
    FakeFileDialog dialog;
    dialog.kind = request->kind;
    dialog.title = request->title ? request->title : "";
    dialog.filter = WholeFilter(request->filter);
    dialog.defaultExtension = request->defaultExtension ? request->defaultExtension : "";
    dialog.flags = request->flags;
    // Only the pointers are kept here, for a test to compare; startPath copies the text now,
    // because a chosen answer overwrites the same buffer below.
    dialog.path = request->path;
    dialog.fileTitle = request->fileTitle;
    dialog.platformBlock = request->platformBlock;
    dialog.startPath = request->path ? request->path : "";
    dialog.owner = ui->owner;
    fake->dialogs.push_back(dialog);

    // The dialog is already recorded by now, so a test that queued too few answers still sees it
    // in dialogs as well as in unscripted.
    if (fake->fileAnswers.empty()) {
        fake->unscripted++;
        return 0;
    }
    FakeFileAnswer answer = fake->fileAnswers.front();
    fake->fileAnswers.pop_front();
    // A cancel leaves both of the caller's buffers as they were.
    if (!answer.chosen) return 0;

    // As the platform's dialog does: the full path into the path buffer, the bare name into the title buffer.
    snprintf(request->path, kPathBufferSize, "%s", answer.path.c_str());
    if (request->fileTitle) {
        // Either separator counts: "/d/offered.que" gives the title "offered.que", and a path
        // without one is its own title.
        size_t slash = answer.path.find_last_of("/\\");
        std::string name = slash == std::string::npos ? answer.path : answer.path.substr(slash + 1);
        snprintf(request->fileTitle, kFileTitleBufferSize, "%s", name.c_str());
    }
    return 1;
}

static int AskYesNoFake(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    FakeUi* fake = FakeOf(ui);
    // The values follow FakeBox's field order, so a field added in the middle of the struct must
    // be added here and in ShowErrorFake too.
    FakeBox box = {kFakeQuestionBox, text, caption, ui->owner, *subject, subject->rawName, false, "", "", false, {},
                   0, 0, ""};
    box.subject.rawName = nullptr;  // the core's buffer is gone once it returns
    box.backupPath = subject->backupPath ? subject->backupPath : "";
    box.subject.backupPath = "";
    // The names become strings of the box's own, since the box outlives this call.
    for (int i = 0; i < subject->changeCount; i++) {
        const QuestChange& change = subject->changes[i];
        box.changes.push_back({change.slot, change.number, change.rawName, change.replacedNumber, change.replacedName});
    }
    box.subject.changes = nullptr;
    fake->boxes.push_back(box);
    if (fake->yesAnswers.empty()) {
        fake->unscripted++;
        return 0;
    }
    bool yes = fake->yesAnswers.front();
    fake->yesAnswers.pop_front();
    return yes ? 1 : 0;
}

static void ShowErrorFake(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    FakeUi* fake = FakeOf(ui);
    // hasPath tells a null path from an empty one, as both leave path empty.
    FakeBox box = {kFakeErrorBox, text, caption, ui->owner, QuestionSubject(), "", detail->path != nullptr,
                   detail->path ? detail->path : "", detail->reason, detail->slotPartlyWritten != 0, {},
                   detail->questFile, detail->holdingSlot, ""};
    fake->boxes.push_back(box);
}

static void NoteWriteFake(const QuestUi* ui, const WriteNotes* notes)
{
    // The counts add up over writes, but backupPath is replaced, so it speaks of the last write
    // alone.
    FakeOf(ui)->writtenInPlace += notes->writtenInPlace;
    FakeOf(ui)->ownerNotKept += notes->ownerNotKept;
    FakeOf(ui)->versionNotKept += notes->versionNotKept;
    FakeOf(ui)->backupPath = notes->backupPath;
}

void InitFakeUi(FakeUi* fake, void* owner)
{
    // This must come before the assignments: it nulls every QuestUi member not set below.
    memset(&fake->ui, 0, sizeof fake->ui);
    fake->ui.owner = owner;
    fake->ui.context = fake;
    fake->ui.chooseFile = ChooseFileFake;
    fake->ui.askYesNo = AskYesNoFake;
    fake->ui.showError = ShowErrorFake;
    fake->ui.noteWrite = NoteWriteFake;
    fake->boxes.clear();
    fake->dialogs.clear();
    fake->fileAnswers.clear();
    fake->yesAnswers.clear();
    fake->unscripted = 0;
    fake->writtenInPlace = 0;
    fake->backupPath.clear();
    fake->ownerNotKept = 0;
    fake->versionNotKept = 0;
}

void QueueFile(FakeUi* fake, const std::string& path) { fake->fileAnswers.push_back(FakeFileAnswer{true, path}); }

void QueueCancel(FakeUi* fake) { fake->fileAnswers.push_back(FakeFileAnswer{false, std::string()}); }

void QueueAnswer(FakeUi* fake, bool yes) { fake->yesAnswers.push_back(yes); }

// Gives copies, so a list taken earlier doesn't grow when more boxes are shown.
static std::vector<FakeBox> BoxesOfKind(const FakeUi* fake, FakeBoxKind kind)
{
    std::vector<FakeBox> found;
    for (const FakeBox& box : fake->boxes)
        if (box.kind == kind) found.push_back(box);
    return found;
}

std::vector<FakeBox> ErrorBoxes(const FakeUi* fake) { return BoxesOfKind(fake, kFakeErrorBox); }

std::vector<FakeBox> Questions(const FakeUi* fake) { return BoxesOfKind(fake, kFakeQuestionBox); }
