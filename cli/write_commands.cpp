// `sorvane import` and `sorvane clear`: the two commands that write the save file, through the core's transfers
// and after the window's question.
#include <stdio.h>

#include <string>

#include "commands.h"
#include "exit_status.h"
#include "output.h"
#include "quest_transfer.h"
#include "quest_ui.h"
#include "slot_table.h"
#include "terminal_ui.h"
#include "utf8_text.h"

int RunImport(const char* savePath, int slot, const char* questPath, int assumeYes)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    state.questPath = questPath;
    state.assumeYes = assumeYes;
    if (!ImportQuest(&ui, &table, slot)) {
        ReportUnwritten(&state, questPath);
        return kExitRefused;
    }
    PrintOut(PathText(questPath, kNameForTerminal) + " -> slot " + std::to_string(slot) + "\n");
    return kExitDone;
}

int RunClear(const char* savePath, int slot, int assumeYes)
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
    if (!ClearQuestSlot(&ui, &table, slot)) {
        ReportUnwritten(&state, "");
        return kExitRefused;
    }
    PrintOut("slot " + std::to_string(slot) + " cleared\n");
    return kExitDone;
}
