// The command line's answers to the core's dialogs and boxes.
#include "terminal_ui.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "cli_text.h"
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
#include "reason_text.h"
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

// The quest as a question names it: its number and its name in full, "(empty)" for none.
static std::string ChangeLabel(int32_t number, const char* rawName)
{
    return number ? QuestLabel(number, rawName) : Say(kPhraseEmptySlotName);
}

// An add --skip's question names, after what goes in, every file that does not and why.
static std::string SkippedText(const TerminalUiState* state)
{
    if (state->skippedLines.empty()) return "";
    std::string text = std::string("\n") + Say(kPhraseSkipHeading) + "\n";
    for (const std::string& line : state->skippedLines) text += "  " + line + "\n";
    return text;
}

// The English questions, as a player would ask them; the same facts as the window's, every name in full.
static std::string EnglishQuestion(const TerminalUiState* state, const QuestionSubject* subject)
{
    std::string question;
    if (subject->kind == kQuestionAdd) {
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange& change = subject->changes[i];
            question +=
                Formatted("Slot %d, now empty: %s\n", change.slot, QuestLabel(change.number, change.rawName).c_str());
        }
        question += SkippedText(state);
        return question + (subject->changeCount == 1 ? "\nAdd this quest?" : "\nAdd these quests?");
    }
    if (subject->kind == kQuestionSwap || subject->kind == kQuestionMove) {
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange& change = subject->changes[i];
            question += Formatted("Slot %d: %s, becomes %s\n", change.slot,
                                  ChangeLabel(change.replacedNumber, change.replacedName).c_str(),
                                  ChangeLabel(change.number, change.rawName).c_str());
        }
        const QuestChange* changes = subject->changes;
        if (subject->kind == kQuestionSwap)
            return question + Formatted("\nSwap slots %d and %d?", changes[0].slot, changes[1].slot);
        return question + Formatted("\nMove the quest from slot %d to slot %d?", changes[0].slot, changes[1].slot);
    }
    if (subject->kind == kQuestionRestore) {
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange& change = subject->changes[i];
            question += Formatted("Slot %d: %s, back to %s\n", change.slot,
                                  ChangeLabel(change.replacedNumber, change.replacedName).c_str(),
                                  ChangeLabel(change.number, change.rawName).c_str());
        }
        if (subject->changeCount == 0) question += "The quest slots are the same (other data differs).\n";
        if (state->restoreFromId)
            return question + Formatted(Say(kPhraseRestoreFromClose), state->restoreFromId,
                                        state->restoreFromTime.c_str());
        return question + "\nThe save file as it is now will become the backup.\nRestore the save file from its "
                          "backup (.bak)?";
    }
    std::string name = QuestNameToUtf8(subject->rawName, kNameForTerminal);
    if (subject->kind == kQuestionDelete) return Formatted("Delete %s from slot %d?", name.c_str(), subject->slot);
    question = Formatted("Quest number: %d\nQuest name: %s", (int)subject->number, name.c_str());
    const QuestSlot* row = state->table ? &state->table->slots[subject->slot - 1] : nullptr;
    if (row && row->number != 0)
        question += Formatted(Say(kPhraseReplaces), subject->slot, QuestLabel(row->number, row->rawName).c_str());
    return question + Formatted("\n\nWrite this quest into slot %d?", subject->slot);
}

// The window's question, but from the name as stored, so that it shows in full; an import into an occupied slot
// also says what it replaces. Put together as the core puts the window's together (text_builder.h); six changes
// with two names in full each fit.
static std::string QuestionText(const TerminalUiState* state, const QuestionSubject* subject)
{
    if (RunLanguage() != kLanguageJapanese) return EnglishQuestion(state, subject);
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
        std::string question = text + SkippedText(state) + "\n" + Cp932ToUtf8(kQuestionAddClose);
        return question;
    }
    if (subject->kind == kQuestionSwap || subject->kind == kQuestionMove) {
        // The window's lines, with every name in full.
        std::string format = Cp932ToUtf8(kQuestionQuestFormat);
        for (int i = 0; i < subject->changeCount; i++) {
            const QuestChange& change = subject->changes[i];
            std::string now = change.replacedNumber
                                  ? Formatted(format.c_str(), (int)change.replacedNumber,
                                              QuestNameToUtf8(change.replacedName, kNameForTerminal).c_str())
                                  : Cp932ToUtf8(kQuestEmptyName);
            std::string then = change.number ? Formatted(format.c_str(), (int)change.number,
                                                         QuestNameToUtf8(change.rawName, kNameForTerminal).c_str())
                                             : Cp932ToUtf8(kQuestEmptyName);
            AppendFormatted(&words, Cp932ToUtf8(kQuestionMoveLineFormat).c_str(), change.slot, now.c_str(),
                            then.c_str());
        }
        const char* close = subject->kind == kQuestionSwap ? kQuestionSwapCloseFormat : kQuestionMoveCloseFormat;
        AppendFormatted(&words, Cp932ToUtf8(close).c_str(), subject->changes[0].slot, subject->changes[1].slot);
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
        if (state->restoreFromId)
            return text + Formatted(Say(kPhraseRestoreFromClose), state->restoreFromId,
                                    state->restoreFromTime.c_str());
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
        question.insert(gap,
                        Formatted(Say(kPhraseReplaces), subject->slot, QuestLabel(row->number, row->rawName).c_str()));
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
            Phrase says = state->keepBackup
                              ? (state->severalSlots ? kPhraseInPlaceNoBackupSlots : kPhraseInPlaceNoBackupSlot)
                              : (state->severalSlots ? kPhraseInPlaceSlots : kPhraseInPlaceSlot);
            PrintError(PathText(savePath, kNameForTerminal) + Say(says));
            state->inPlaceForeseen = 1;
        }
        return 1;
    }
    if (subject->backupPath[0] && IsFolder(subject->backupPath)) {
        PrintError(PathText(subject->backupPath, kNameForTerminal) + Say(kPhraseBackupIsFolder));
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
// elsewhere the manual page too (a package installs the README as /usr/share/doc/sorvane/README.md); see
// kPhraseEncryptedHint.

// The window's sentence for a save file changed since it was read sends the user to its 更新; on the command line
// every run reads the save file afresh, so running the command again is the way on.
static const char kSaveChangedSentence[] =
    "読み込んだ後にセーブデータが変更されました。もう一度実行すると、今の内容を読み直します。";

// A path as a word that the shell takes as it is: quoted when it holds anything but the plain characters.
std::string ShellWord(const std::string& path)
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
    return Formatted(Say(kPhraseReplaceHint), detail->holdingSlot, command.c_str());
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
    // The code stays as the window shows it in both languages, so that reports of one error read alike.
    size_t sentence = line.find("\n\n");
    if (RunLanguage() != kLanguageJapanese && sentence != std::string::npos)
        line = line.substr(0, sentence + 2) +
               EnglishErrorSentence(detail->code, line.c_str() + sentence + 2, detail->holdingSlot);
    for (size_t at = line.find("\n\n"); at != std::string::npos; at = line.find("\n\n", at + 2))
        line.replace(at, 2, ": ");
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (detail->path) line = PathText(detail->path, kNameForTerminal) + ": " + line;
    std::string reason = ReasonInRunLanguage(detail->reason);
#ifdef _WIN32
    // A wildcard that matched no file stays as typed (cmd leaves the matching to the program), and the system
    // then calls its * or ? a name of the wrong form.
    if (detail->path && strpbrk(detail->path, "*?") &&
        (detail->code == kErrorSaveOpenTest || detail->code == kErrorQuestOpenTest))
        reason = Say(kPhraseNoFileMatches);
#endif
    // A reason may name a file too (an add's file given before).
    int japanese = RunLanguage() == kLanguageJapanese;
    if (!reason.empty())
        line += (japanese ? "（" : " (") + PathText(reason.c_str(), kNameForTerminal) + (japanese ? "）" : ")");
    if (detail->leftChanged && detail->leftChanged[0])
        line += (japanese ? "。" : "; ") + PathText(ReasonInRunLanguage(detail->leftChanged).c_str(), kNameForTerminal);
    if (detail->code == kErrorSaveEncrypted) line += Say(kPhraseEncryptedHint);
    if (changed) line += Say(kPhraseSaveChangedHint);
    if (detail->holdingSlot) line += ReplaceHint(ui, detail);
    if (StateOf(ui)->collectErrors) {
        StateOf(ui)->collected.push_back(line);
        return;
    }
    PrintError(line);
}

void ReportUnwritten(const TerminalUiState* state, const char* questPath)
{
    if (state->errorShown) return;
    if (state->pathTooLong)
        PrintError(PathText(questPath, kNameForTerminal) + Say(kPhrasePathTooLong));
    else if (state->noTerminal)
        PrintError(Say(kPhraseNoTerminal));
    else if (state->answeredNo)
        PrintError(Say(kPhraseAnsweredNo));
    else
        PrintError(PathText(questPath, kNameForTerminal) + Say(kPhraseNotWritten));
}

static void NoteWrite(const QuestUi* ui, const WriteNotes* notes)
{
    if (notes->writtenInPlace) StateOf(ui)->writtenInPlace = 1;
    if (notes->ownerNotKept) StateOf(ui)->ownerNotKept = 1;
    if (notes->versionNotKept) {
        StateOf(ui)->versionNotKept = 1;
        StateOf(ui)->versionError = notes->versionError;
    }
    StateOf(ui)->backupPath = notes->backupPath;
}

void ReportBackup(const TerminalUiState* state)
{
    if (!state->backupPath.empty())
        PrintOut(Formatted(Say(kPhraseBackup), PathText(state->backupPath.c_str(), kNameForTerminal).c_str()) + "\n");
}

void ReportWriteNotes(const TerminalUiState* state, const char* savePath)
{
    if (state->writtenInPlace && !state->inPlaceForeseen)
        PrintError(PathText(savePath, kNameForTerminal) +
                   Say(state->severalSlots ? kPhraseWrittenInPlaceSlots : kPhraseWrittenInPlaceSlot));
    // The save was replaced by a new file of this user's; its former owner may no longer be able to write it.
    if (state->ownerNotKept) PrintError(PathText(savePath, kNameForTerminal) + Say(kPhraseOwnerNotKept));
    // As for a backup that could not be made: the write was done, and the user hears what is missing.
    if (state->versionNotKept) {
        char reason[kErrorReasonSize] = "";
        if (state->versionError) DescribeFileError(state->versionError, nullptr, reason, sizeof reason);
        int japanese = RunLanguage() == kLanguageJapanese;
        std::string line = PathText(savePath, kNameForTerminal) + Say(kPhraseVersionNotKept);
        if (reason[0])
            line += (japanese ? "（" : " (") + PathText(ReasonInRunLanguage(reason).c_str(), kNameForTerminal) +
                    (japanese ? "）" : ")");
        PrintError(line);
    }
}

int ReportSlotWriteFailure(const TerminalUiState* state, const char* savePath, int slot)
{
    if (!state->slotPartlyWritten) return kExitRefused;
    PrintError(PathText(savePath, kNameForTerminal) +
               Formatted(Say(kPhrasePartlyWritten), Formatted(Say(kPhraseSlotNumber), slot).c_str()));
    return kExitPartlyWritten;
}

int ReportSlotsWriteFailure(const TerminalUiState* state, const char* savePath, const int* slots, int count)
{
    if (!state->slotPartlyWritten) return kExitRefused;
    std::string numbers;
    for (int i = 0; i < count; i++)
        numbers += (i == 0 ? "" : i + 1 == count ? Say(kPhraseAnd) : Say(kPhraseListComma)) + std::to_string(slots[i]);
    std::string which =
        count == 1 ? Formatted(Say(kPhraseSlotNumber), slots[0]) : Formatted(Say(kPhraseSlotsNumbers), numbers.c_str());
    PrintError(PathText(savePath, kNameForTerminal) + Formatted(Say(kPhrasePartlyWritten), which.c_str()));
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
