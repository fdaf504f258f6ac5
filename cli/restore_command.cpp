// `sorvane restore`: the save file and its backup change places, through the core's restore and after its question.
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "ops/save_restore.h"
#include "output.h"
#include "platform/file_calls.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "utf8_text.h"

int RunRestore(const char* savePath, int assumeYes)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    // The save file itself is tested and read as every command's is, so that its refusals are the same.
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;
    state.assumeYes = assumeYes;
    char backup[kStagedPathSize] = "";
    int finished = 0;
    if (!RestoreSave(&ui, savePath, backup, &finished)) {
        if (!state.errorShown && (state.noTerminal || state.answeredNo)) ReportUnwritten(&state, "");
        return kExitRefused;
    }
    NoteFilesWritten();
    std::string save = PathText(savePath, kNameForTerminal);
    PrintOut(Formatted(Say(finished ? kPhraseRestoreFinished : kPhraseRestored), save.c_str()) + "\n");
    state.backupPath = backup;
    ReportBackup(&state);
    return kExitDone;
}
