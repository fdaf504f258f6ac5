// The history of versions as the operations meet it (core/ops/save_versions.h).
#include "ops/save_versions.h"

#include <string.h>

#include "platform/user_folders.h"
#include "quest_ui.h"
#include "write/staged_steps.h"

// Finds which history belongs to a save, then hands that history the save's bytes; keeping a
// version starts with the finding and ends there when no history is had.
int HistoryOfSave(const QuestUi* ui, const char* savePath, SaveHistory* history, int* off)
{
    const StagedWriteCalls* c = FileCallsOf(ui);
    char root[kStagedPathSize], target[kStagedPathSize], full[kStagedPathSize];
    *off = 0;
    if (ui->history) {
        *off = strcmp(ui->history, "off") == 0;
        // A folder text too long for root also gives 0, but with *off still 0, so the caller can
        // tell it from "off".
        if (*off || strlen(ui->history) >= sizeof root) return 0;
        strcpy(root, ui->history);
    } else {
        int found = HistoryRootFolder(root);
        *off = found == 0;
        if (found != 1) return 0;
    }
    if (!StagedTarget(c, savePath, target) || !FullPathOf(target, full)) return 0;
    return FindSaveHistory(c, root, full, history);
}

int KeepVersionBeforeWrite(const QuestUi* ui, const char* savePath, const void* image, size_t size, int* error)
{
    SaveHistory history;
    int off = 0;
    *error = 0;
    // Returning off turns switched-off versions into success, and a history that cannot be had
    // into 0 with *error still 0.
    if (!HistoryOfSave(ui, savePath, &history, &off)) return off;
    return KeepSaveVersion(FileCallsOf(ui), &history, image, size, error);
}
