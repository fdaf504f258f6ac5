// `sorvane import`, `sorvane clear` and `sorvane add`: the commands that write the save file, through the core's
// transfers and after the window's question.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "ops/quest_add.h"
#include "ops/quest_transfer.h"
#include "output.h"
#include "platform/path_limit.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "standard_stream.h"
#include "terminal_ui.h"
#include "utf8_text.h"

static SaveBackup BackupChoice(int noBackup) { return noBackup ? kNoSaveBackup : kKeepSaveBackup; }

int RunImport(const char* savePath, int slot, const char* questPath, int assumeYes, int noBackup)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    int fromStdin = IsStandardStream(questPath);
    const char* questName = fromStdin ? kStdinName : questPath;
    unsigned char image[kSlotSize];
    if (fromStdin && !ReadQuestFromStdin(&ui, image)) return kExitRefused;

    state.questPath = questPath;
    state.assumeYes = assumeYes;
    state.keepBackup = !noBackup;
    int done = fromStdin ? ImportQuestImage(&ui, &table, slot, image, BackupChoice(noBackup), kStdinName)
                         : ImportQuest(&ui, &table, slot, BackupChoice(noBackup));
    if (!done) {
        ReportUnwritten(&state, questName);
        return ReportSlotWriteFailure(&state, savePath, slot);
    }
    NoteFilesWritten();
    ReportWriteNotes(&state, savePath);
    PrintOut(Formatted(Say(kPhraseWrittenTo), PathText(questName, kNameForTerminal).c_str(),
                       state.importedLabel.c_str(), slot) +
             "\n");
    ReportBackup(&state);
    return kExitDone;
}

int RunClear(const char* savePath, int slot, int assumeYes, int noBackup)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    // The core's rule, asked first so that the refusal can be said.
    if (!SlotHoldsQuest(&table, slot)) {
        PrintError(Formatted(Say(kPhraseSlotEmptyNotCleared), slot));
        return kExitRefused;
    }
    state.assumeYes = assumeYes;
    state.keepBackup = !noBackup;
    if (!ClearQuestSlot(&ui, &table, slot, BackupChoice(noBackup))) {
        ReportUnwritten(&state, "");
        return ReportSlotWriteFailure(&state, savePath, slot);
    }
    NoteFilesWritten();
    ReportWriteNotes(&state, savePath);
    PrintOut(Formatted(Say(kPhraseSlotCleared), slot) + "\n");
    ReportBackup(&state);
    return kExitDone;
}

int RunAdd(const char* savePath, const std::vector<std::string>& questPaths, int assumeYes, int noBackup)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    // A path cut to fit would name another file.
    std::vector<const char*> paths;
    for (const std::string& path : questPaths) {
        if (!PathWithinLimit(path.c_str())) {
            PrintError(PathText(path.c_str(), kNameForTerminal) + Say(kPhrasePathTooLong));
            return kExitRefused;
        }
        paths.push_back(path.c_str());
    }
    int slots[kSlotCount];
    int empty = ChooseEmptySlots(&table, slots);

    state.assumeYes = assumeYes;
    state.keepBackup = !noBackup;
    int count = (int)paths.size();
    state.severalSlots = count > 1;
    if (!AddQuests(&ui, &table, paths.data(), count, BackupChoice(noBackup))) {
        ReportUnwritten(&state, "");
        return ReportSlotsWriteFailure(&state, savePath, slots, count <= empty ? count : empty);
    }
    NoteFilesWritten();
    ReportWriteNotes(&state, savePath);
    // The changes the question named, which are those written.
    for (size_t i = 0; i < state.addedLabels.size() && i < paths.size(); i++)
        PrintOut(Formatted(Say(kPhraseWrittenTo), PathText(paths[i], kNameForTerminal).c_str(),
                           state.addedLabels[i].c_str(), slots[i]) +
                 "\n");
    ReportBackup(&state);
    return kExitDone;
}
