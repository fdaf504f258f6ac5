// `sorvane import`, `sorvane clear` and `sorvane add`: the commands that write the save file, through the core's
// transfers and after the window's question; add judges its quest files whole first, to name every problem.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "ops/quest_add.h"
#include "ops/quest_pack.h"
#include "ops/quest_transfer.h"
#include "output.h"
#include "platform/path_limit.h"
#include "quest_ui.h"
#include "reason_text.h"
#include "save/slot_table.h"
#include "standard_stream.h"
#include "terminal_ui.h"
#include "utf8_text.h"

// Both commands open the save and fill the slot table, refuse what needs no question, and copy the
// options into the state that the terminal callbacks read. The core transfer then asks and reports
// through those callbacks. They leave flags in the same state, from which the code after the
// transfer takes its explanation, notes and exit status.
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

// The line of one file that an add leaves out: the core's refusal of it, or, for a quest that only lacks room,
// that no empty slot is left for it.
static std::vector<std::string> PackProblemLines(QuestUi* ui, TerminalUiState* state, const SlotTable* table,
                                                 const std::vector<const char*>& paths, const PackJudgement* pack)
{
    state->collectErrors = 1;
    state->collected.clear();
    ShowPackRefusals(ui, table, paths.data(), pack, 1);
    state->collectErrors = 0;
    std::vector<std::string> lines;
    for (const std::string& line : state->collected) {
        // The count of files and slots is said once, at the end, in the command line's own words.
        if (line.find("ErrorCode 0x04000001") != std::string::npos) continue;
        lines.push_back(line);
    }
    for (int i = 0; i < pack->count; i++) {
        const PackFile* file = &pack->files[i];
        if (file->verdict != kPackNoRoom) continue;
        lines.push_back(PathText(paths[i], kNameForTerminal) +
                        Formatted(Say(kPhraseNoRoomFor), QuestLabel(file->number, file->rawName).c_str()));
    }
    return lines;
}

int RunAdd(const char* savePath, const std::vector<std::string>& questPaths, int assumeYes, int noBackup, int skip)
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

    // Every file is judged before anything is asked, so that every problem is named at once.
    PackJudgement pack;
    if (!JudgeQuestPack(&ui, &table, paths.data(), (int)paths.size(), &pack)) {
        PrintError(ReasonInRunLanguage("out of memory"));
        return kExitRefused;
    }
    std::vector<const char*> chosen;
    std::vector<int> chosenSlots;
    int problems = 0;
    for (int i = 0; i < pack.count; i++) {
        if (pack.files[i].verdict == kPackGoesIn) {
            chosen.push_back(paths[i]);
            chosenSlots.push_back(pack.files[i].slot);
        } else {
            problems++;
        }
    }
    int count = (int)paths.size();
    if (problems > 0) {
        std::vector<std::string> lines = PackProblemLines(&ui, &state, &table, paths, &pack);
        if (!skip || chosen.empty()) {
            for (const std::string& line : lines) PrintError(line);
            // One file is said by its own line, as an import's would be; several, with the count of them all.
            const char* plural = RunLanguage() == kLanguageJapanese || pack.emptySlots == 1 ? "" : "s";
            if (count > 1)
                PrintError(chosen.empty() ? Formatted(Say(kPhrasePackNothingFits), count, pack.emptySlots, plural)
                                          : Formatted(Say(kPhrasePackRefused), count, pack.emptySlots, plural,
                                                      (int)chosen.size()));
            FreePackJudgement(&pack);
            return kExitRefused;
        }
        state.skippedLines = lines;
    }
    FreePackJudgement(&pack);

    state.assumeYes = assumeYes;
    state.keepBackup = !noBackup;
    state.severalSlots = chosen.size() > 1;
    state.errorShown = 0;
    if (!AddQuests(&ui, &table, chosen.data(), (int)chosen.size(), BackupChoice(noBackup))) {
        ReportUnwritten(&state, "");
        return ReportSlotsWriteFailure(&state, savePath, chosenSlots.data(), (int)chosenSlots.size());
    }
    NoteFilesWritten();
    ReportWriteNotes(&state, savePath);
    // The changes the question named, which are those written.
    for (size_t i = 0; i < state.addedLabels.size() && i < chosen.size(); i++)
        PrintOut(Formatted(Say(kPhraseWrittenTo), PathText(chosen[i], kNameForTerminal).c_str(),
                           state.addedLabels[i].c_str(), chosenSlots[i]) +
                 "\n");
    for (const std::string& line : state.skippedLines) PrintOut(Formatted(Say(kPhraseSkipped), line.c_str()) + "\n");
    ReportBackup(&state);
    return kExitDone;
}
