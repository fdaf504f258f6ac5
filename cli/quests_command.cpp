// `sorvane quests`: every quest file in the folders given, judged whole as an add would judge them, with the slot
// of a save that holds each number.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "display_width.h"
#include "exit_status.h"
#include "json_text.h"
#include "ops/quest_pack.h"
#include "output.h"
#include "platform/folders.h"
#include "platform/system_error.h"
#include "quest_ui.h"
#include "reason_text.h"
#include "save/slot_table.h"
#include "terminal_ui.h"
#include "utf8_text.h"

// Collects quest files from the paths given, has them judged together as one pack, and prints the
// outcome as a table or as JSON. RunQuests drives it: the save, if one is named, is opened first,
// SearchFolder adds what it finds in folders to one Search, and the resulting list goes to
// JudgeQuestPack. The judgement's records run parallel to that list, so one index, the record's
// "other" included, serves both. The list must therefore keep its order and size until the
// printing is done.
static int IsQuestFileName(const char* name)
{
    size_t length = strlen(name);
    if (length < 4) return 0;
    // Setting bit 0x20 folds ASCII capitals: 'Q' (0x51) becomes 'q' (0x71), so "m.QUE" passes. The
    // length test above keeps this pointer inside the name.
    const char* end = name + length - 4;
    return end[0] == '.' && (end[1] | 0x20) == 'q' && (end[2] | 0x20) == 'u' && (end[3] | 0x20) == 'e';
}

// The callback for listFolder; context must be the vector of names that SearchFolder passes along
// with it.
static void AddName(void* context, const char* name) { ((std::vector<std::string>*)context)->push_back(name); }

// One Search serves all the paths of a run, so a folder reached a second time, through a link or a
// repeated argument, is not listed again.
struct Search {
    const StagedWriteCalls* calls;
    int recursive;
    std::vector<std::string> files;
    std::vector<FileIdentity> folders; // entered, so that a link back up is not entered again
    // Set once a folder cannot be listed; the search goes on with the others, but the run ends as
    // refused.
    int failed;
};

// The .que files of folder in name order, and with recursive its folders' after them.
static void SearchFolder(Search* search, const std::string& folder)
{
    FileFacts facts;
    int error = 0;
    // A folder whose look fails, or whose identity is all zero, cannot be told from others: it is
    // still listed, but not remembered.
    if (search->calls->look(folder.c_str(), &facts, &error) && (facts.identity.volume || facts.identity.index)) {
        for (const FileIdentity& seen : search->folders)
            if (seen.volume == facts.identity.volume && seen.index == facts.identity.index) return;
        search->folders.push_back(facts.identity);
    }
    std::vector<std::string> names;
    error = 0;
    // The "-" is joined on so that the call gets a path inside the folder, not the folder itself.
    if (!search->calls->listFolder(JoinFolderAndName(folder, "-").c_str(), AddName, &names, &error)) {
        char reason[kErrorReasonSize];
        DescribeFileError(error, folder.c_str(), reason, sizeof reason);
        PrintError(PathText(folder.c_str(), kNameForTerminal) +
                   Formatted(Say(kPhraseFolderCannotBeRead), ReasonInRunLanguage(reason).c_str()));
        search->failed = 1;
        return;
    }
    // Byte order, whatever order the system lists in: "B.que" comes before "a.que".
    std::sort(names.begin(), names.end());
    std::vector<std::string> below;
    for (const std::string& name : names) {
        std::string path = JoinFolderAndName(folder, name.c_str());
        // Tested before the name, so a folder called "x.que" is not taken for a quest file.
        if (IsFolder(path.c_str())) {
            if (search->recursive) below.push_back(path);
        } else if (IsQuestFileName(name.c_str())) {
            search->files.push_back(path);
        }
    }
    // Entered only now, so that this folder's own files all come before those of its subfolders.
    for (const std::string& path : below) SearchFolder(search, path);
}

// The files in the order they are shown: each identical copy right after the first of its bytes.
static std::vector<int> GroupedOrder(const PackJudgement* pack)
{
    std::vector<int> order;
    for (int i = 0; i < pack->count; i++) {
        // A copy is placed by the loop below, behind the file its "other" names. With file 2 a
        // copy of file 0, the order is 0, 2, 1.
        if (pack->files[i].verdict == kPackSameBytes) continue;
        order.push_back(i);
        for (int j = i + 1; j < pack->count; j++)
            if (pack->files[j].verdict == kPackSameBytes && pack->files[j].other == i) order.push_back(j);
    }
    return order;
}

// The slot of the save that holds number, or "-".
static std::string HeldBy(const SlotTable* table, int32_t number)
{
    int slot = SlotHoldingNumber(table, number, 0);
    // Slots count from 1 here; 0 means that none holds the number.
    return slot ? std::to_string(slot) : "-";
}

// Files that fail this test get no table row; RunQuests names them on stderr instead.
static int IsShownQuest(const PackFile* file) { return file->image && file->number != 0; }

// Writes a record for each file, unreadable ones too, in the order of the list and not grouped as
// the table is.
static void PrintJson(const PackJudgement* pack, const std::vector<std::string>& files)
{
    std::string out = "[\n";
    for (int i = 0; i < pack->count; i++) {
        const PackFile* file = &pack->files[i];
        out += "  {\"file\":";
        AppendJsonString(&out, PathText(files[i].c_str(), kNameForJson));
        out += ",\"verdict\":\"" + std::string(PackVerdictWord(file->verdict)) + "\",\"number\":";
        out += file->image ? std::to_string(file->number) : "null";
        out += ",\"name\":";
        if (file->image)
            AppendJsonString(&out, QuestNameToUtf8(file->rawName, kNameForJson));
        else
            out += "null";
        out += ",\"slot\":" + (file->slot ? std::to_string(file->slot) : std::string("null"));
        out += ",\"other\":";
        if (file->other >= 0)
            AppendJsonString(&out, PathText(files[(size_t)file->other].c_str(), kNameForJson));
        else
            out += "null";
        out += ",\"size\":" + std::to_string(file->size) + ",\"reason\":";
        // The reason goes out as the core gave it, not through ReasonInRunLanguage, so it does not
        // change with the run's language.
        AppendJsonString(&out, file->reason);
        // JSON allows no comma after the last element.
        out += i + 1 < pack->count ? "},\n" : "}\n";
    }
    out += "]\n";
    PrintOut(out);
}

struct QuestRow {
    std::string file, number, slot, name, note;
};

// The width must be at least that of the text: a negative difference would become a huge size_t.
// PrintTable ensures this by taking the widest cell of each column.
static std::string Padded(const std::string& text, int width)
{
    return text + std::string((size_t)(width - DisplayWidth(text)), ' ');
}

static std::string RightAligned(const std::string& text, int width)
{
    return std::string((size_t)(width - DisplayWidth(text)), ' ') + text;
}

// File, number, the slot that holds it (with a save), name and a note on copies and clashes; the rows of the
// files that are no quest files are said on stderr.
static void PrintTable(const PackJudgement* pack, const std::vector<std::string>& files, const SlotTable* table)
{
    int withSave = table != nullptr;
    std::vector<QuestRow> rows;
    rows.push_back({Say(kPhraseHeadFile), Say(kPhraseHeadNumber), Say(kPhraseHeadSlot), Say(kPhraseHeadName),
                    Say(kPhraseHeadNote)});
    for (int i : GroupedOrder(pack)) {
        const PackFile* file = &pack->files[i];
        if (!IsShownQuest(file)) continue;
        QuestRow row = {PathText(files[(size_t)i].c_str(), kNameForTerminal), std::to_string(file->number),
                        HeldBy(table, file->number),
                        QuestNameToUtf8(file->rawName, kNameForTerminal), ""};
        std::string other = file->other >= 0 ? PathText(files[(size_t)file->other].c_str(), kNameForTerminal) : "";
        if (file->verdict == kPackSameBytes) row.note = Formatted(Say(kPhraseSameBytesAs), other.c_str());
        if (file->verdict == kPackSameNumber) row.note = Formatted(Say(kPhraseSameNumberAs), other.c_str());
        rows.push_back(row);
    }
    // The note's column only when a row has a note.
    int notes = 0;
    // Starts at 1, since the heading's own note would otherwise always count.
    for (size_t r = 1; r < rows.size(); r++) notes |= !rows[r].note.empty();
    // Starting values are minimum widths. The note's stays 0 when no row has a note, and the code
    // below takes that 0 as "no such column".
    int widths[5] = {0, 6, 4, 0, 0};
    for (const QuestRow& row : rows) {
        const std::string* cells[5] = {&row.file, &row.number, &row.slot, &row.name, &row.note};
        for (int c = 0; c < (notes ? 5 : 4); c++) widths[c] = std::max(widths[c], DisplayWidth(*cells[c]));
    }
    std::string out;
    for (size_t r = 0; r < rows.size(); r++) {
        const QuestRow& row = rows[r];
        // With a file column of 8 and a number column of 6, "a.que" and 7 give three spaces of
        // padding, two between the columns, then five before the 7.
        std::string line = Padded(row.file, widths[0]) + "  " + RightAligned(row.number, widths[1]);
        if (withSave) line += "  " + RightAligned(row.slot, widths[2]);
        line += "  " + (widths[4] ? Padded(row.name, widths[3]) + "  " + row.note : row.name);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
        if (r == 0) {
            std::string rule = std::string((size_t)widths[0], '-') + "  " + std::string((size_t)widths[1], '-');
            if (withSave) rule += "  " + std::string((size_t)widths[2], '-');
            rule += "  " + std::string((size_t)widths[3], '-');
            if (widths[4]) rule += "  " + std::string((size_t)widths[4], '-');
            out += rule + "\n";
        }
    }
    // With the heading alone nothing is printed; each file has then been reported on stderr.
    if (rows.size() > 1) PrintOut(out);
}

// Gives kExitDone only when every folder could be listed and every file is a shown quest; copies
// and number clashes among those do not change the status.
int RunQuests(const std::vector<std::string>& paths, const char* savePath, int recursive, int json)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table;
    // A null or an empty path both mean that no save was named.
    int withSave = savePath && savePath[0];
    if (withSave) {
        if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;
    } else {
        InitTerminalQuestUi(&ui, &state);
    }

    Search search = {FileCallsOf(&ui), recursive, {}, {}, 0};
    for (const std::string& path : paths) {
        if (IsFolder(path.c_str()))
            SearchFolder(&search, path);
        else
            search.files.push_back(path); // a file named is taken whatever its name; a missing one is said so
    }
    if (search.files.empty()) {
        if (!search.failed) PrintError(Say(kPhraseNoQuestFiles));
        // Whoever reads the JSON gets a valid empty array even when nothing was found.
        if (json) PrintOut("[\n]\n");
        return kExitRefused;
    }

    std::vector<const char*> each;
    // These pointers belong to the strings in search.files, which must not be changed while they
    // are in use.
    for (const std::string& file : search.files) each.push_back(file.c_str());
    PackJudgement pack;
    if (!JudgeQuestPack(&ui, withSave ? &table : nullptr, each.data(), (int)each.size(), &pack)) {
        PrintError(ReasonInRunLanguage("out of memory"));
        return kExitRefused;
    }
    int status = search.failed ? kExitRefused : kExitDone;
    for (int i = 0; i < pack.count; i++) {
        const PackFile* file = &pack.files[i];
        if (IsShownQuest(file)) continue;
        status = kExitRefused;
        // With JSON the verdict and reason stand in the file's record, so only the status is
        // changed here.
        if (json) continue;
        Phrase why = file->verdict == kPackUnreadable ? kPhraseUnreadable : kPhraseNotQuestFile;
        PrintError(PathText(each[(size_t)i], kNameForTerminal) +
                   Formatted(Say(why), ReasonInRunLanguage(file->reason).c_str()));
    }
    if (json)
        PrintJson(&pack, search.files);
    else
        PrintTable(&pack, search.files, withSave ? &table : nullptr);
    // Freed only after the printing, which still reads the records.
    FreePackJudgement(&pack);
    return status;
}
