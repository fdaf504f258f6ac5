// `sorvane import` and `sorvane clear`: the two commands that write the save file, through the core's transfers
// and after the window's question.
#include <stdio.h>

#include "commands.h"
#include "exit_status.h"
#include "quest_transfer.h"
#include "quest_ui.h"
#include "slot_table.h"
#include "terminal_ui.h"

static SaveBackup BackupChoice(int noBackup) { return noBackup ? kNoSaveBackup : kKeepSaveBackup; }

int RunImport(const char* savePath, int slot, const char* questPath, int assumeYes, int noBackup)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    state.questPath = questPath;
    state.assumeYes = assumeYes;
    if (!ImportQuest(&ui, &table, slot, BackupChoice(noBackup))) {
        ReportUnwritten(&state, questPath);
        return kExitRefused;
    }
    printf("%s -> slot %d\n", questPath, slot);
    return kExitDone;
}

int RunClear(const char* savePath, int slot, int assumeYes, int noBackup)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    if (table.slots[slot - 1].number == 0) {
        char message[64];
        snprintf(message, sizeof message, "slot %d is empty (quest number 0); nothing cleared", slot);
        PrintError(message);
        return kExitRefused;
    }
    state.assumeYes = assumeYes;
    if (!ClearQuestSlot(&ui, &table, slot, BackupChoice(noBackup))) {
        ReportUnwritten(&state, "");
        return kExitRefused;
    }
    printf("slot %d cleared\n", slot);
    return kExitDone;
}
