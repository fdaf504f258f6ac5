// `sorvane list`: the six slots as the window shows them, but with names in full UTF-8.
#include <stdio.h>

#include <string>

#include "cli_text.h"
#include "commands.h"
#include "display_width.h"
#include "exit_status.h"
#include "json_text.h"
#include "output.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "utf8_text.h"

static void PrintJson(const SlotTable* table)
{
    std::string out = "[\n";
    for (int slot = 1; slot <= kSlotCount; slot++) {
        const QuestSlot* row = &table->slots[slot - 1];
        char head[64];
        snprintf(head, sizeof head, "  {\"slot\":%d,\"number\":%d,\"name\":", slot, (int)row->number);
        out += head;
        AppendJsonString(&out, QuestNameToUtf8(row->rawName, kNameForJson));
        out += slot < kSlotCount ? "},\n" : "}\n";
    }
    out += "]\n";
    PrintOut(out);
}

// Slot and number are right-aligned under their headings; the name comes last, so only its rule needs the width
// of the widest name.
static void PrintTable(const SlotTable* table)
{
    std::string names[kSlotCount];
    std::string slotHead = Say(kPhraseHeadSlot), numberHead = Say(kPhraseHeadNumber), nameHead = Say(kPhraseHeadName);
    int slotWidth = DisplayWidth(slotHead) > 4 ? DisplayWidth(slotHead) : 4;
    int numberWidth = DisplayWidth(numberHead) > 6 ? DisplayWidth(numberHead) : 6;
    int nameWidth = DisplayWidth(nameHead);
    for (int i = 0; i < kSlotCount; i++) {
        names[i] = QuestNameToUtf8(table->slots[i].rawName, kNameForTerminal);
        int width = DisplayWidth(names[i]);
        if (width > nameWidth) nameWidth = width;
    }

    // Each heading right-aligned over its column, as the numbers are.
    std::string out = std::string((size_t)(slotWidth - DisplayWidth(slotHead)), ' ') + slotHead + "  " +
                      std::string((size_t)(numberWidth - DisplayWidth(numberHead)), ' ') + numberHead + "  " +
                      nameHead + "\n" + std::string((size_t)slotWidth, '-') + "  " +
                      std::string((size_t)numberWidth, '-') + "  " + std::string((size_t)nameWidth, '-') + "\n";
    for (int i = 0; i < kSlotCount; i++) {
        char head[32];
        snprintf(head, sizeof head, "%*d  %*d", slotWidth, i + 1, numberWidth, (int)table->slots[i].number);
        out += head;
        if (!names[i].empty()) out += "  " + names[i];  // no trailing blanks after an empty name
        out += '\n';
    }
    PrintOut(out);
}

int RunList(const char* savePath, int json)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;
    if (json)
        PrintJson(&table);
    else
        PrintTable(&table);
    return kExitDone;
}
