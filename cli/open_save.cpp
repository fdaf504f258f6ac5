// The start of every command: the same size test and load as the window's open, but without the window's code
// page 932 display names, which the command line never prints.
#include <string.h>

#include "commands.h"
#include "quest_ui.h"
#include "save_open.h"
#include "slot_table.h"
#include "terminal_ui.h"

int OpenSaveForCommand(QuestUi* ui, TerminalUiState* state, SlotTable* table, const char* savePath)
{
    InitTerminalQuestUi(ui, state);
    memset(table, 0, sizeof *table);
    state->table = table;
    return OpenSaveFileWithoutDisplayNames(ui, table, savePath);
}
