// The start of every command: the same size test and load as the window's open, but without the window's code
// page 932 display names, which the command line never prints.
#include <string.h>

#include "commands.h"
#include "ops/save_open.h"
#include "platform/folders.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "write/save_lock.h"

int OpenSaveForCommand(QuestUi* ui, TerminalUiState* state, SlotTable* table, const char* savePath)
{
    InitTerminalQuestUi(ui, state);
    memset(table, 0, sizeof *table);
    state->table = table;
    // Another program's write is waited out before the save file is tested and read, so that the open never meets
    // it half way (on Windows the save file is then held, or for a moment under no name). The open only reads: a
    // lock that cannot be had keeps it from nothing, and the open's own errors are its own.
    SaveLock lock;
    int busy = 0;
    int locked = LockSaveFile(savePath, &lock, &busy);
    // Where the lock is a hold on the save file itself, the write it waited out is over: let it go for the test.
    if (locked && !CanHoldLockThroughOpen(savePath)) {
        UnlockSaveFile(&lock);
        locked = 0;
    }
    int opened = OpenSaveFileWithoutDisplayNames(ui, table, savePath);
    if (locked) UnlockSaveFile(&lock);
    return opened;
}
