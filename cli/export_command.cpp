// `sorvane export`: one slot to a quest file, or every non-empty slot into a folder, through the core's export.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "commands.h"
#include "exit_status.h"
#include "quest_transfer.h"
#include "quest_ui.h"
#include "slot_table.h"
#include "terminal_ui.h"

// Anything at the path counts, a dangling link too: the core would replace it.
static int PathExists(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

static void PrintRefusal(const char* format, const char* argument)
{
    char message[1024];
    snprintf(message, sizeof message, format, argument);
    PrintError(message);
}

static int ExportSlot(QuestUi* ui, TerminalUiState* state, const SlotTable* table, int slot, const char* questPath)
{
    state->questPath = questPath;
    if (ExportQuest(ui, table, slot)) return 1;
    ReportUnwritten(state, questPath);
    return 0;
}

int RunExport(const char* savePath, int slot, const char* questPath, int force)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    const QuestSlot* row = &table.slots[slot - 1];
    if (row->number == 0) {
        char message[64];
        snprintf(message, sizeof message, "slot %d is empty (quest number 0); nothing exported", slot);
        PrintError(message);
        return kExitRefused;
    }
    // The core replaces whatever is there, as the window does after its overwrite question.
    if (!force && PathExists(questPath)) {
        PrintRefusal("%s exists; give --force to replace it", questPath);
        return kExitRefused;
    }
    if (!ExportSlot(&ui, &state, &table, slot, questPath)) return kExitRefused;
    printf("slot %d (quest %d) -> %s\n", slot, (int)row->number, questPath);
    return kExitDone;
}

// The folder is made when it is missing; its parent must exist.
static int PrepareFolder(const char* folder)
{
    struct stat info;
    if (stat(folder, &info) == 0) {
        if (S_ISDIR(info.st_mode)) return 1;
        PrintRefusal("%s is not a folder", folder);
        return 0;
    }
    if (mkdir(folder, 0777) == 0) return 1;
    char message[1024];
    snprintf(message, sizeof message, "%s: the folder cannot be made (%s)", folder, strerror(errno));
    PrintError(message);
    return 0;
}

int RunExportAll(const char* savePath, const char* folder, int force)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;

    std::string paths[kSlotCount];
    int count = 0;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (int slot = 1; slot <= kSlotCount; slot++) {
        int number = (int)table.slots[slot - 1].number;
        if (number == 0) continue;
        char name[32];
        snprintf(name, sizeof name, "slot%d-q%05d.que", slot, number);
        paths[slot - 1] = prefix + name;
        count++;
    }
    if (count == 0) {
        printf("all six slots are empty; nothing exported\n");
        return kExitDone;
    }

    // Every file is checked before the first is written, so a refusal leaves the folder as it was.
    int clash = 0;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (paths[slot - 1].empty() || force || !PathExists(paths[slot - 1].c_str())) continue;
        PrintRefusal("%s exists; give --force to replace it", paths[slot - 1].c_str());
        clash = 1;
    }
    if (clash) return kExitRefused;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        if (paths[slot - 1].size() < kPathBufferSize) continue;
        PrintRefusal("%s: the quest file path is longer than 259 bytes", paths[slot - 1].c_str());
        return kExitRefused;
    }
    if (!PrepareFolder(folder)) return kExitRefused;

    // All or none: a failure leaves every quest file as it was, and names the one that failed.
    const char* targets[kSlotCount];
    for (int slot = 1; slot <= kSlotCount; slot++)
        targets[slot - 1] = paths[slot - 1].empty() ? NULL : paths[slot - 1].c_str();
    int failedSlot = 0;
    if (!ExportQuests(&ui, &table, targets, &failedSlot)) {
        if (failedSlot) PrintRefusal("%s: not written; no quest file was written or replaced", targets[failedSlot - 1]);
        return kExitRefused;
    }
    for (int slot = 1; slot <= kSlotCount; slot++)
        if (targets[slot - 1])
            printf("slot %d (quest %d) -> %s\n", slot, (int)table.slots[slot - 1].number, targets[slot - 1]);
    return kExitDone;
}
