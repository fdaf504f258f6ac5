// `sorvane info`: the quest number and name of quest files, read as the import reads them, without a save file.
#include <stdio.h>

#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "display_width.h"
#include "exit_status.h"
#include "json_text.h"
#include "output.h"
#include "quest_ui.h"
#include "save/quest_file.h"
#include "standard_stream.h"
#include "terminal_ui.h"
#include "utf8_text.h"

// Collects one row for each quest that can be read, then prints all rows together as a JSON array
// or an aligned table. RunInfo fills the rows in the order of the arguments, taking a quest from
// stdin or from a file, and turns path and name into text suited to the chosen output. The
// printing waits until the last quest is read because the table's column widths depend on all
// rows.
struct QuestFileRow {
    std::string file; // as given, in UTF-8
    int number;
    std::string name;
};

static void PrintJson(const std::vector<QuestFileRow>& rows)
{
    std::string out = "[\n";
    for (size_t i = 0; i < rows.size(); i++) {
        out += "  {\"file\":";
        AppendJsonString(&out, rows[i].file);
        out += ",\"number\":" + std::to_string(rows[i].number) + ",\"name\":";
        AppendJsonString(&out, rows[i].name);
        out += i + 1 < rows.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    PrintOut(out);
}

// The file first, padded to the widest; number right-aligned under its heading; the name last, as in list.
static void PrintTable(const std::vector<QuestFileRow>& rows)
{
    std::string fileHead = Say(kPhraseHeadFile), numberHead = Say(kPhraseHeadNumber), nameHead = Say(kPhraseHeadName);
    int fileWidth = DisplayWidth(fileHead);
    // Six columns is the least width, so shorter headings are padded; a heading of 8 columns
    // widens the numbers to 8 as well.
    int numberWidth = DisplayWidth(numberHead) > 6 ? DisplayWidth(numberHead) : 6;
    int nameWidth = DisplayWidth(nameHead);
    // The widths start at the headings' and only grow, so no padding below is negative; cast to
    // size_t, a negative one would ask for a huge string. With a widest file of 9 columns, one of
    // 5 gets 4 blanks.
    for (const QuestFileRow& row : rows) {
        if (DisplayWidth(row.file) > fileWidth) fileWidth = DisplayWidth(row.file);
        if (DisplayWidth(row.name) > nameWidth) nameWidth = DisplayWidth(row.name);
    }
    std::string out = fileHead + std::string((size_t)(fileWidth - DisplayWidth(fileHead)), ' ') + "  " +
                      std::string((size_t)(numberWidth - DisplayWidth(numberHead)), ' ') + numberHead + "  " +
                      nameHead + "\n";
    out += std::string((size_t)fileWidth, '-') + "  " + std::string((size_t)numberWidth, '-') + "  " +
           std::string((size_t)nameWidth, '-') + "\n";
    for (const QuestFileRow& row : rows) {
        char number[16];
        snprintf(number, sizeof number, "%*d", numberWidth, row.number);
        out += row.file + std::string((size_t)(fileWidth - DisplayWidth(row.file)), ' ') + "  " + number;
        // An empty name adds nothing, not even the gap, so the line has no trailing blanks.
        if (!row.name.empty()) out += "  " + row.name;
        out += '\n';
    }
    PrintOut(out);
}

int RunInfo(const std::vector<std::string>& questPaths, int json)
{
    QuestUi ui;
    TerminalUiState state = {};
    InitTerminalQuestUi(&ui, &state);

    std::vector<QuestFileRow> rows;
    int status = kExitDone;
    for (const std::string& path : questPaths) {
        QuestFileInfo info;
        unsigned char image[kSlotSize];
        if (IsStandardStream(path.c_str())) {
            if (!ReadQuestFromStdin(&ui, image)) {
                status = kExitRefused;
                continue;
            }
            QuestInfoFromImage(image, &info);
        } else if (!ReadQuestFileInfo(&ui, path.c_str(), &info)) {
            // One unreadable quest does not stop the rest: of three paths with a bad second, two
            // rows are printed and the status is still kExitRefused.
            status = kExitRefused;
            continue;
        }
        NameUse use = json ? kNameForJson : kNameForTerminal;
        rows.push_back(QuestFileRow{PathText(path.c_str(), use), (int)info.number, QuestNameToUtf8(info.rawName, use)});
    }
    // Without rows the JSON is still printed, as an empty array that a script can parse, while the
    // table and its headings are left out.
    if (json)
        PrintJson(rows);
    else if (!rows.empty())
        PrintTable(rows);
    return status;
}
