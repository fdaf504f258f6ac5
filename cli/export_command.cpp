// `sorvane export`: one slot to a quest file, or every non-empty slot into a folder, through the core's export.
#include <stdio.h>
#include <string.h>

#include <string>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "messages.h"
#include "ops/quest_transfer.h"
#include "output.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "platform/folders.h"
#include "platform/path_limit.h"
#include "platform/system_error.h"
#include "quest_ui.h"
#include "reason_text.h"
#include "save/quest_file_name.h"
#include "save/slot_table.h"
#include "standard_stream.h"
#include "terminal_ui.h"
#include "utf8_text.h"

// A refusal that names a file: its name in full, however long, then why.
static void PrintRefusal(const char* path, const char* why) { PrintError(PathText(path, kNameForTerminal) + why); }

// A target that no --force could make right is refused the first time: a folder, or the save file itself.
static int IsImpossibleTarget(const char* path, const char* savePath)
{
    if (IsFolder(path)) {
        PrintRefusal(path, Say(kPhraseFolderNotQuestFile));
        return 1;
    }
    if (IsSameFile(path, savePath)) {
        PrintRefusal(path, Say(kPhraseIsTheSaveFile));
        return 1;
    }
    return 0;
}

// "slot 1 (quest 1001 雪山の試練)": what an export took or an import replaced.
static std::string SlotAndQuest(int slot, const QuestSlot* row)
{
    return Formatted(Say(kPhraseSlotAndQuest), slot, QuestLabel(row->number, row->rawName).c_str());
}

static int ExportSlot(QuestUi* ui, TerminalUiState* state, const SlotTable* table, int slot, const char* questPath)
{
    state->questPath = questPath;
    if (ExportQuest(ui, table, slot)) return 1;
    ReportUnwritten(state, questPath);
    return 0;
}

// The slot's bytes to stdout, which must not be a terminal; what was exported is said on stderr, where it does not
// mix with them.
static int ExportToStdout(QuestUi* ui, const SlotTable* table, int slot)
{
    if (IsTerminalOutput(kStandardOutput)) {
        PrintError(Say(kPhraseStdoutIsTerminal));
        return kExitRefused;
    }
    unsigned char image[kSlotSize];
    if (!ReadSlotImage(ui, table, slot, image)) return kExitRefused;
    PrintOut(std::string((const char*)image, sizeof image));
    if (!FlushOutput()) return kExitRefused; // FinishOutput says why
    PrintPrompt(Formatted(Say(kPhraseExported), SlotAndQuest(slot, &table->slots[slot - 1]).c_str(), kStdoutName) +
                "\n");
    return kExitDone;
}

int RunExport(const char* savePath, int slot, const char* questPath, int force)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    const QuestSlot* row = &table.slots[slot - 1];
    // The core's rule, asked first so that the refusal can be said.
    if (!SlotHoldsQuest(&table, slot)) {
        PrintError(Formatted(Say(kPhraseSlotEmptyNotExported), slot));
        return kExitRefused;
    }
    if (IsStandardStream(questPath)) return ExportToStdout(&ui, &table, slot);
    if (IsImpossibleTarget(questPath, savePath)) return kExitRefused;
    // The core replaces whatever is there, as the window does after its overwrite question.
    if (!force && PathExists(questPath)) {
        PrintRefusal(questPath, Say(kPhraseExistsGiveForce));
        return kExitRefused;
    }
    if (!ExportSlot(&ui, &state, &table, slot, questPath)) return kExitRefused;
    NoteFilesWritten();
    PrintOut(Formatted(Say(kPhraseExported), SlotAndQuest(slot, row).c_str(),
                       PathText(questPath, kNameForTerminal).c_str()) +
             "\n");
    return kExitDone;
}

// The folder is made when it is missing; its parent must exist.
static int PrepareFolder(const char* folder)
{
    if (IsFolder(folder)) return 1;
    if (PathExists(folder)) {
        PrintRefusal(folder, Say(kPhraseNotAFolder));
        return 0;
    }
    ClearSystemError();
    if (MakeFolder(folder)) return 1;
    char reason[kErrorReasonSize];
    DescribeFileFailure(nullptr, reason, sizeof reason);
    PrintError(PathText(folder, kNameForTerminal) + Formatted(Say(kPhraseFolderCannotBeMade), ReasonInRunLanguage(reason).c_str()));
    return 0;
}

// Where export --all puts the slot's quest file: its name with the quest's, cut to fit the path rule; a folder
// too deep for even the bare name gets that, which the path rule then refuses.
static std::string QuestFilePathIn(const char* folder, int slot, const QuestSlot* row)
{
    // The folder as a path is joined here, with its separator at the end (on Windows its '/' as '\\').
    std::string joined = JoinFolderAndName(folder, "-");
    joined.pop_back();
    char path[kPathBufferSize];
    if (MakeQuestFilePath(joined.c_str(), slot, row->number, row->rawName, path, sizeof path)) return path;
    char bare[32];
    snprintf(bare, sizeof bare, "slot%d-q%05d.que", slot, (int)row->number);
    return JoinFolderAndName(folder, bare);
}

int RunExportAll(const char* savePath, const char* folder, int force)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    std::string paths[kSlotCount];
    int count = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (!SlotHoldsQuest(&table, slot)) continue;
        paths[slot - 1] = QuestFilePathIn(folder, slot, &table.slots[slot - 1]);
        count++;
    }
    if (count == 0) {
        PrintOut(std::string(Say(kPhraseAllSlotsEmpty)) + "\n");
        return kExitDone;
    }

    // Every file is checked before the first is written, so a refusal leaves the folder as it was.
    int clash = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (paths[slot - 1].empty()) continue;
        if (IsImpossibleTarget(paths[slot - 1].c_str(), savePath)) {
            clash = 1;
            continue;
        }
        if (force || !PathExists(paths[slot - 1].c_str())) continue;
        PrintRefusal(paths[slot - 1].c_str(), Say(kPhraseExistsGiveForce));
        clash = 1;
    }
    if (clash) return kExitRefused;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (PathWithinLimit(paths[slot - 1].c_str())) continue;
        PrintRefusal(paths[slot - 1].c_str(), Say(kPhrasePathTooLong));
        return kExitRefused;
    }
    if (!PrepareFolder(folder)) return kExitRefused;

    // All or none: a failure leaves every quest file as it was, and names the one that failed.
    const char* targets[kSlotCount];
    for (int slot = 1; slot <= kSlotCount; slot++)
        targets[slot - 1] = paths[slot - 1].empty() ? NULL : paths[slot - 1].c_str();
    int failedSlot = 0;
    if (!ExportQuests(&ui, &table, targets, &failedSlot)) {
        if (failedSlot) PrintError(Say(kPhraseNoQuestFileWritten));
        return kExitRefused;
    }
    NoteFilesWritten();
    for (int slot = 1; slot <= kSlotCount; slot++)
        if (targets[slot - 1])
            PrintOut(Formatted(Say(kPhraseExported), SlotAndQuest(slot, &table.slots[slot - 1]).c_str(),
                               PathText(targets[slot - 1], kNameForTerminal).c_str()) +
                     "\n");
    return kExitDone;
}
