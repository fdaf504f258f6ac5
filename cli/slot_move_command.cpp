// `sorvane swap` and `sorvane move`: two slots change places, or a quest goes to an empty slot, in one write after
// one question, through the core's move and swap.
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "ops/slot_move.h"
#include "output.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "utf8_text.h"

static std::string Holding(const SlotTable* table, int slot)
{
    const QuestSlot* row = &table->slots[slot - 1];
    return row->number ? QuestLabel(row->number, row->rawName) : Say(kPhraseEmptyWord);
}

// The core's rule, asked first so that a refusal can be said; the arguments already hold two slots 1..6.
static int SayRefusal(const SlotTable* table, SlotMoveCheck check, int a, int b, const char* savePath)
{
    switch (check) {
    case kSlotMoveOk:
        return 0;
    case kSlotMoveFromEmpty:
        PrintError(Formatted(Say(kPhraseMoveFromEmpty), a));
        break;
    case kSlotMoveToFull: {
        std::string swap = SORVANE_PROGRAM " swap " + ShellWord(PathText(savePath, kNameForTerminal)) + " " + std::to_string(a) +
                           " " + std::to_string(b);
        PrintError(Formatted(Say(kPhraseMoveToFull), b, Holding(table, b).c_str(), swap.c_str()));
        break;
    }
    case kSlotMoveBothEmpty:
        PrintError(Formatted(Say(kPhraseSwapBothEmpty), a, b));
        break;
    case kSlotMoveSameSlot:
        PrintError(Formatted(Say(kPhraseSameSlotTwice), a));
        break;
    case kSlotMoveOutOfRange:
        PrintError(Formatted(Say(kPhraseSlotRange), std::to_string(a < 1 || a > 6 ? a : b).c_str()));
        break;
    }
    return 1;
}

static int RunExchange(const char* savePath, int a, int b, int assumeYes, int noBackup, int move)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;
    SlotMoveCheck check = move ? CheckSlotMove(&table, a, b) : CheckSlotSwap(&table, a, b);
    if (SayRefusal(&table, check, a, b, savePath)) return kExitRefused;

    // What each slot holds now, for what is said after the write.
    std::string first = Holding(&table, a), second = Holding(&table, b);
    state.assumeYes = assumeYes;
    state.keepBackup = !noBackup;
    state.severalSlots = 1;
    SaveBackup backup = noBackup ? kNoSaveBackup : kKeepSaveBackup;
    int done = move ? MoveQuestSlot(&ui, &table, a, b, backup) : SwapQuestSlots(&ui, &table, a, b, backup);
    if (!done) {
        ReportUnwritten(&state, "");
        int slots[2] = {a < b ? a : b, a < b ? b : a};
        return ReportSlotsWriteFailure(&state, savePath, slots, 2);
    }
    NoteFilesWritten();
    ReportWriteNotes(&state, savePath);
    if (move)
        PrintOut(Formatted(Say(kPhraseMoved), a, first.c_str(), b) + "\n");
    else
        PrintOut(Formatted(Say(kPhraseSwapped), a, first.c_str(), b, second.c_str()) + "\n");
    ReportBackup(&state);
    return kExitDone;
}

int RunSwap(const char* savePath, int a, int b, int assumeYes, int noBackup)
{
    return RunExchange(savePath, a, b, assumeYes, noBackup, 0);
}

int RunMove(const char* savePath, int from, int to, int assumeYes, int noBackup)
{
    return RunExchange(savePath, from, to, assumeYes, noBackup, 1);
}
