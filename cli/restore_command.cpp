// `sorvane restore`: the save file and its backup change places, through the core's restore and after its question;
// with --from, a version of the save's history becomes the save.
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "ops/save_restore.h"
#include "output.h"
#include "platform/file_calls.h"
#include "quest_ui.h"
#include "saved_image.h"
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
    ReportWriteNotes(&state, savePath);
    ReportBackup(&state);
    return kExitDone;
}

int RunRestoreFrom(const char* savePath, int id, int assumeYes)
{
    SaveWithHistory opened;
    if (!OpenSaveWithHistory(&opened, savePath)) return kExitRefused;
    QuestUi& ui = opened.ui;
    TerminalUiState& state = opened.state;
    const VersionList& list = opened.list;
    char version[kStagedPathSize] = "";
    int found =
        VersionOfId(&list, id) && VersionPath(FileCallsOf(&ui), &opened.history, list.versions[id - 1].name, version);
    if (found) state.restoreFromTime = VersionLocalTime(list.versions[id - 1].name);
    FreeVersionList(&opened.list);
    if (!found) return kExitRefused;
    state.assumeYes = assumeYes;
    state.restoreFromId = id;
    char backup[kStagedPathSize] = "";
    if (!RestoreSaveFrom(&ui, savePath, version, backup)) {
        if (!state.errorShown && (state.noTerminal || state.answeredNo)) ReportUnwritten(&state, "");
        return kExitRefused;
    }
    NoteFilesWritten();
    std::string save = PathText(savePath, kNameForTerminal);
    PrintOut(Formatted(Say(kPhraseRestoredFromVersion), save.c_str(), id, state.restoreFromTime.c_str()) + "\n");
    state.backupPath = backup;
    ReportWriteNotes(&state, savePath);
    ReportBackup(&state);
    return kExitDone;
}
