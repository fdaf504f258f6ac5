// The command line's answers to the core's dialogs and boxes.
#include "terminal_ui.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "exit_status.h"
#include "messages.h"
#include "output.h"
#include "platform/console.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/path_limit.h"
#include "platform/system_error.h"
#include "platform/system_text.h"
#include "quest_ui.h"
#include "save/save_layout.h"
#include "save/slot_table.h"
#include "standard_stream.h"
#include "text_builder.h"
#include "utf8_text.h"

static TerminalUiState* StateOf(const QuestUi* ui) { return (TerminalUiState*)ui->context; }

// A path cut to fit would name another file, so a long one is no choice at all.
static int ChooseFromArgument(const QuestUi* ui, FileDialogRequest* request)
{
    TerminalUiState* state = StateOf(ui);
    if (!PathWithinLimit(state->questPath)) {
        state->pathTooLong = 1;
        return 0;
    }
    memcpy(request->path, state->questPath, strlen(state->questPath) + 1);

    snprintf(request->fileTitle, kFileTitleBufferSize, "%s", EntryOfPath(state->questPath, kPathSeparators));
    return 1;
}

static int IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The Japanese user's Yes, as UTF-8; the console hands its answer over as UTF-8 on every platform.
static const char kJapaneseYes[] = "はい";

// The answer with the full-width forms of ASCII (U+FF01..U+FF5E, typed with the input method on) as ASCII and the
// ideographic space as a blank, so that ｙ and ｙｅｓ count as y and yes.
static std::string FoldFullWidth(const char* answer)
{
    std::string folded;
    for (const unsigned char* at = (const unsigned char*)answer; *at; at++) {
        if (at[0] == 0xEF && at[1] == 0xBC && at[2] >= 0x81 && at[2] <= 0xBF) {
            folded += (char)(0x21 + (at[2] - 0x81));
            at += 2;
        } else if (at[0] == 0xEF && at[1] == 0xBD && at[2] >= 0x80 && at[2] <= 0x9E) {
            folded += (char)(0x60 + (at[2] - 0x80));
            at += 2;
        } else if (at[0] == 0xE3 && at[1] == 0x80 && at[2] == 0x80) {
            folded += ' ';
            at += 2;
        } else {
            folded += (char)at[0];
        }
    }
    return folded;
}

int IsYesAnswer(const char* typed)
{
    std::string folded = FoldFullWidth(typed);
    const char* answer = folded.c_str();
    while (IsBlank(*answer)) answer++;
    size_t length = strlen(answer);
    while (length > 0 && IsBlank(answer[length - 1])) length--;
    if (length == sizeof kJapaneseYes - 1 && memcmp(answer, kJapaneseYes, length) == 0) return 1;
    if (length == 1) return answer[0] == 'y' || answer[0] == 'Y';
    if (length != 3) return 0;
    for (size_t i = 0; i < 3; i++)
        if ((answer[i] | 0x20) != "yes"[i]) return 0;
    return 1;
}

// The window's question, but from the name as stored, so that it shows in full; an import into an occupied slot
// also says what it replaces. Put together as the core puts the window's together (text_builder.h); six changes
// with two names in full each fit.
static std::string QuestionText(const TerminalUiState* state, const QuestionSubject* subject)
{
    char text[2 * kSlotCount * kQuestionTextSize];
    TextBuilder words;
    StartText(&words, text, sizeof text);
    if (subject->kind == kQuestionAdd) {
        // The window's add question, line by line, with every name in full.
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange* change = &subject->changes[i];
            AppendFormatted(&words, Cp932ToUtf8(kQuestionAddLineFormat).c_str(), change->slot, (int)change->number,
                            QuestNameToUtf8(change->rawName, kNameForTerminal).c_str());
            AppendText(&words, Cp932ToUtf8(kQuestionAddEmpty).c_str());
            AppendText(&words, "\n");
        }
        AppendText(&words, "\n");
        AppendText(&words, Cp932ToUtf8(kQuestionAddClose).c_str());
        return text;
    }
    if (subject->kind == kQuestionRestore) {
        // Every slot that differs, with its quest now and the quest it gets back, names in full.
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange& change = subject->changes[i];
            std::string now = change.replacedNumber ? QuestNameToUtf8(change.replacedName, kNameForTerminal)
                                                    : Cp932ToUtf8(kQuestEmptyName);
            std::string back =
                change.number ? QuestNameToUtf8(change.rawName, kNameForTerminal) : Cp932ToUtf8(kQuestEmptyName);
            AppendFormatted(&words, Cp932ToUtf8(kQuestionRestoreLineFormat).c_str(), change.slot,
                            (int)change.replacedNumber, now.c_str(), (int)change.number, back.c_str());
        }
        if (subject->changeCount == 0) AppendText(&words, Cp932ToUtf8(kQuestionRestoreNoSlot).c_str());
        AppendText(&words, Cp932ToUtf8(kQuestionRestoreClose).c_str());
        return text;
    }
    std::string name = QuestNameToUtf8(subject->rawName, kNameForTerminal);
    if (subject->kind == kQuestionDelete) {
        AppendFormatted(&words, Cp932ToUtf8(kQuestionDeleteFormat).c_str(), name.c_str());
        return text;
    }
    AppendFormatted(&words, Cp932ToUtf8(kQuestionWriteFormat).c_str(), (int)subject->number, name.c_str());
    std::string question = text;
    const QuestSlot* row = state->table ? &state->table->slots[subject->slot - 1] : nullptr;
    size_t gap = question.find("\n\n");
    if (row && row->number != 0 && gap != std::string::npos)
        question.insert(gap, "\nslot " + std::to_string(subject->slot) + " holds " +
                                 QuestLabel(row->number, row->rawName) + ", which this replaces");
    return question;
}

// What the write will meet, as the core found it before the question (a save that is a link judged by its
// target's folder): a folder that takes no new file gets the slot written in place, without a backup, which the
// user hears before answering; a backup's name that a folder holds would refuse the write, which is said of that
// folder.
static int LookAtSaveFolder(TerminalUiState* state, const char* savePath, const QuestionSubject* subject)
{
    if (subject->inPlace) {
        if (!state->assumeYes) {
            std::string slots = state->severalSlots ? "the slots" : "the slot";
            PrintError(PathText(savePath, kNameForTerminal) +
                       (state->keepBackup ? ": no backup will be kept: the folder takes no new file, so " + slots +
                                                " will be written into the save file in place"
                                          : ": the folder takes no new file, so " + slots +
                                                " will be written into the save file in place"));
            state->inPlaceForeseen = 1;
        }
        return 1;
    }
    if (subject->backupPath[0] && IsFolder(subject->backupPath)) {
        PrintError(PathText(subject->backupPath, kNameForTerminal) +
                   " is a folder, so the save file as it was cannot be kept under that name; nothing written (give "
                   "--no-backup to write without keeping it)");
        state->errorShown = 1;
        return 0;
    }
    return 1;
}

static int AskOnTerminal(const QuestUi* ui, const char* text, const char* caption, const QuestionSubject* subject)
{
    (void)text;
    (void)caption;
    TerminalUiState* state = StateOf(ui);
    if (!state->assumeYes && !CanAskUser()) {
        state->noTerminal = 1;
        return 0;
    }
    // A restore moves the two files whole: what the slot writes meet in the folder does not concern it.
    const char* savePath = state->table && subject->kind != kQuestionRestore ? state->table->savePath : nullptr;
    // The quests as the core read them, which are those written.
    if (subject->kind == kQuestionAdd)
        for (int i = 0; i < subject->changeCount; i++)
            state->addedLabels.push_back(QuestLabel(subject->changes[i].number, subject->changes[i].rawName));
    if (subject->kind == kQuestionWrite) state->importedLabel = QuestLabel(subject->number, subject->rawName);

    if (savePath && !LookAtSaveFolder(state, savePath, subject)) return 0;
    if (state->assumeYes) return 1;

    PrintPrompt(QuestionText(state, subject) + " [y/N] ");
    std::string answer;
    int lineEnded = 0;
    int yes = ReadAnswer(&answer, &lineEnded) && IsYesAnswer(answer.c_str());
    // Input that ended without Enter leaves the cursor after the answer: what follows starts on its own line.
    if (!lineEnded) PrintPrompt("\n");
    if (!yes) state->answeredNo = 1;
    return yes;
}

// An encrypted save is a dead end unless the user learns how to get the unencrypted one: the README tells, and
// elsewhere the manual page too (a package installs the README as /usr/share/doc/sorvane/README.md).
#ifdef _WIN32
static const char kEncryptedSaveHint[] = "; see \"Encrypted saves\" in the README (README.txt)";
#else
static const char kEncryptedSaveHint[] =
    "; see \"Encrypted saves\" in the README or the section ENCRYPTED SAVES of 'man sorvane'";
#endif

// The window's sentence for a save file changed since it was read sends the user to its 更新; on the command line
// every run reads the save file afresh, so running the command again is the way on.
static const char kSaveChangedSentence[] =
    "読み込んだ後にセーブデータが変更されました。もう一度実行すると、今の内容を読み直します。";
static const char kSaveChangedHint[] = "; run the command again: it reads the save file afresh";

// A path as a word that the shell takes as it is: quoted when it holds anything but the plain characters.
static std::string ShellWord(const std::string& path)
{
    int plain = !path.empty();
    for (unsigned char c : path)
        plain &= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 strchr("._-/+,:=@%\\", c) != nullptr || c >= 0x80;
    if (plain) return path;
#ifdef _WIN32
    return "\"" + path + "\"";
#else
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

// A quest number that another slot holds: the command that puts the quest file into that slot instead.
static std::string ReplaceHint(const QuestUi* ui, const ErrorDetail* detail)
{
    const TerminalUiState* state = StateOf(ui);
    const char* quest = state->questPath ? state->questPath : detail->path;
    if (!state->table || !quest) return "";
    std::string command = SORVANE_PROGRAM " import " + ShellWord(PathText(state->table->savePath, kNameForTerminal)) +
                          " " + std::to_string(detail->holdingSlot) + " " +
                          ShellWord(PathText(quest, kNameForTerminal));
    if (IsStandardStream(quest)) command += " --yes";
    return "; to replace slot " + std::to_string(detail->holdingSlot) + " instead, run: " + command;
}

// The window's box shows "ErrorCode 0x...", an empty line and the sentence; on one line the empty line becomes
// ": " and any other line break a space. The file goes in front, the reason after.
static void PrintCoreError(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    (void)caption;
    StateOf(ui)->errorShown = 1;
    if (detail->slotPartlyWritten) StateOf(ui)->slotPartlyWritten = 1;
    int changed = detail->code == kErrorSaveChanged;
    std::string line;
    if (changed) {
        char own[kErrorTextSize];
        FormatErrorText(own, sizeof own, kErrorSaveChanged, kSaveChangedSentence);
        line = own;
    } else {
        line = Cp932ToUtf8(text);
    }
    for (size_t at = line.find("\n\n"); at != std::string::npos; at = line.find("\n\n", at + 2))
        line.replace(at, 2, ": ");
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (detail->path) line = PathText(detail->path, kNameForTerminal) + ": " + line;
    std::string reason = detail->reason;
#ifdef _WIN32
    // A wildcard that matched no file stays as typed (cmd leaves the matching to the program), and the system
    // then calls its * or ? a name of the wrong form.
    if (detail->path && strpbrk(detail->path, "*?") &&
        (detail->code == kErrorSaveOpenTest || detail->code == kErrorQuestOpenTest))
        reason = "no file matches this name";
#endif
    // A reason may name a file too (an add's file given before).
    if (!reason.empty()) line += " (" + PathText(reason.c_str(), kNameForTerminal) + ")";
    if (detail->leftChanged && detail->leftChanged[0]) line += "; " + PathText(detail->leftChanged, kNameForTerminal);
    if (detail->code == kErrorSaveEncrypted) line += kEncryptedSaveHint;
    if (changed) line += kSaveChangedHint;
    if (detail->holdingSlot) line += ReplaceHint(ui, detail);
    PrintError(line);
}

void ReportUnwritten(const TerminalUiState* state, const char* questPath)
{
    if (state->errorShown) return;
    if (state->pathTooLong)
        PrintError(PathText(questPath, kNameForTerminal) + ": the quest file path is longer than 259 bytes");
    else if (state->noTerminal)
        PrintError("stdin is not a terminal to answer on; give --yes to write without asking");
    else if (state->answeredNo)
        PrintError("answered No; the save file is unchanged");
    else
        PrintError(PathText(questPath, kNameForTerminal) + ": not written");
}

static void NoteWrite(const QuestUi* ui, const WriteNotes* notes)
{
    if (notes->writtenInPlace) StateOf(ui)->writtenInPlace = 1;
    if (notes->ownerNotKept) StateOf(ui)->ownerNotKept = 1;
    StateOf(ui)->backupPath = notes->backupPath;
}

void ReportBackup(const TerminalUiState* state)
{
    if (!state->backupPath.empty()) PrintOut("backup: " + PathText(state->backupPath.c_str(), kNameForTerminal) + "\n");
}

void ReportWriteNotes(const TerminalUiState* state, const char* savePath)
{
    if (state->writtenInPlace && !state->inPlaceForeseen)
        PrintError(PathText(savePath, kNameForTerminal) + ": no backup was kept: the folder takes no new file, so " +
                   (state->severalSlots ? "the slots were" : "the slot was") + " written into the save file in place");
    // The save was replaced by a new file of this user's; its former owner may no longer be able to write it.
    if (state->ownerNotKept)
        PrintError(PathText(savePath, kNameForTerminal) +
                   ": written, but its owner or group could not be kept: the save file now belongs to you");
}

int ReportSlotWriteFailure(const TerminalUiState* state, const char* savePath, int slot)
{
    if (!state->slotPartlyWritten) return kExitRefused;
    PrintError(PathText(savePath, kNameForTerminal) + ": slot " + std::to_string(slot) +
               " may be partly written: the write into the save file in place failed part way");
    return kExitPartlyWritten;
}

int ReportSlotsWriteFailure(const TerminalUiState* state, const char* savePath, const int* slots, int count)
{
    if (!state->slotPartlyWritten) return kExitRefused;
    std::string which = count == 1 ? "slot " : "slots ";
    for (int i = 0; i < count; i++) which += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + std::to_string(slots[i]);
    PrintError(PathText(savePath, kNameForTerminal) + ": " + which +
               " may be partly written: the write into the save file in place failed part way");
    return kExitPartlyWritten;
}

void InitTerminalQuestUi(QuestUi* ui, TerminalUiState* state)
{
    memset(ui, 0, sizeof *ui);
    ui->context = state;
    ui->chooseFile = ChooseFromArgument;
    ui->askYesNo = AskOnTerminal;
    ui->showError = PrintCoreError;
    ui->noteWrite = NoteWrite;
}
