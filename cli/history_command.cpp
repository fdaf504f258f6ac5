// `sorvane history` and `sorvane diff`: the versions the core kept of a save, and the slots where two saves
// differ, each slot with its quest in both.
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "exit_status.h"
#include "json_text.h"
#include "ops/save_versions.h"
#include "output.h"
#include "quest_ui.h"
#include "save/slot_table.h"
#include "saved_image.h"
#include "terminal_ui.h"
#include "utf8_text.h"

// Compares save images slot by slot and prints the result, as text or as JSON put together by
// hand. RunHistory opens the save with its version list, reads the save as it is now and compares
// each readable version with it; RunDiff compares two save files in the same way; RunPinVersion
// changes the pin of one version, picked by its number in that list. Output is gathered in one
// string and printed at the end, so a refused run leaves stdout empty. Once OpenSaveWithHistory
// has succeeded, each way out has to free the list.
static void AppendQuestJson(std::string* out, const QuestFileInfo& quest)
{
    *out += Formatted("{\"number\":%d,\"name\":", (int)quest.number);
    AppendJsonString(out, QuestNameToUtf8(quest.rawName, kNameForJson));
    *out += "}";
}

// One version: its id, times and pin, and how its slots differ from the save now (null when it cannot be read).
static void AppendVersionJson(std::string* out, int id, const char* path, const SaveVersion& version,
                              const std::vector<SlotDifference>* slots)
{
    time_t when = (time_t)VersionTime(version.name);
    // gmtime gives null for a time it cannot break down; stamp then keeps its empty start value
    // and the entry has "utc":"".
    struct tm* utc = gmtime(&when);
    char stamp[32] = "";
    if (utc) strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", utc);
    *out += Formatted("    {\"id\":%d,\"utc\":\"%s\",\"local\":\"%s\",\"pinned\":%s,\"file\":", id, stamp,
                      VersionLocalTime(version.name).c_str(), version.pinned ? "true" : "false");
    AppendJsonString(out, PathText(path, kNameForJson));
    *out += ",\"readable\":";
    *out += slots ? "true" : "false";
    *out += ",\"slots\":[";
    // slots is null for an unreadable version, so it is tested before size(). The array is then []
    // just as for a version without differences; only "readable" tells the two apart.
    for (size_t i = 0; slots && i < slots->size(); i++) {
        const SlotDifference& slot = (*slots)[i];
        *out += Formatted("%s{\"slot\":%d,\"now\":", i ? "," : "", slot.slot);
        // first is the save now and second the version, because RunHistory passes the images to
        // DifferingSlots in that order; turning them round there would swap "now" and "then" here.
        AppendQuestJson(out, slot.first);
        *out += ",\"then\":";
        AppendQuestJson(out, slot.second);
        *out += "}";
    }
    *out += "]}";
}

int RunHistory(const char* savePath, int json)
{
    SaveWithHistory opened;
    if (!OpenSaveWithHistory(&opened, savePath)) return kExitRefused;
    const SaveHistory& history = opened.history;
    VersionList& list = opened.list;
    std::vector<unsigned char> now, then;
    // Each comparison needs the present image, so a failed read ends the command here, while an
    // unreadable version below only marks its own entry.
    if (!ReadSaveImage(savePath, &now)) {
        FreeVersionList(&list);
        PrintError(PathText(savePath, kNameForTerminal) + ": " + Say(kPhraseVersionUnreadable));
        return kExitRefused;
    }

    std::string out;
    if (json) {
        out = "{\"history\":";
        AppendJsonString(&out, PathText(history.folder, kNameForJson));
        out += ",\"save\":";
        AppendJsonString(&out, PathText(history.save, kNameForJson));
        out += ",\"versions\":[\n";
    } else {
        out = Formatted(Say(kPhraseHistoryAt), PathText(history.folder, kNameForTerminal).c_str()) + "\n";
        if (list.count == 0) out += std::string(Say(kPhraseNoVersions)) + "\n";
    }
    for (int i = 0; i < list.count; i++) {
        const SaveVersion& version = list.versions[i];
        char path[kStagedPathSize];
        int readable = VersionPath(FileCallsOf(&opened.ui), &history, version.name, path) && ReadSaveImage(path, &then);
        std::vector<SlotDifference> slots;
        // then is shared by all turns of the loop and may still hold an earlier version's bytes
        // after a failed read, so it is compared only when this version was read.
        if (readable) slots = DifferingSlots(now, then);
        if (json) {
            AppendVersionJson(&out, i + 1, path, version, readable ? &slots : nullptr);
            // With three versions, ids 1 and 2 are followed by a comma and id 3 by the line end
            // alone, as JSON allows no trailing comma.
            out += i + 1 < list.count ? ",\n" : "\n";
            continue;
        }
        out += Formatted("%3d  %s", i + 1, VersionLocalTime(version.name).c_str());
        if (version.pinned) out += Say(kPhrasePinnedMark);
        out += "\n";
        if (!readable) out += std::string("     ") + Say(kPhraseVersionUnreadable) + "\n";
        else if (slots.empty()) out += std::string("     ") + Say(kPhraseVersionSameSlots) + "\n";
        for (const SlotDifference& slot : slots)
            out += "     " +
                   Formatted(Say(kPhraseVersionSlot), slot.slot, SlotQuestLabel(slot.first).c_str(),
                             SlotQuestLabel(slot.second).c_str()) +
                   "\n";
    }
    if (json) out += "]}\n";
    FreeVersionList(&list);
    PrintOut(out);
    return kExitDone;
}

int RunPinVersion(const char* savePath, int id, int pin)
{
    SaveWithHistory opened;
    if (!OpenSaveWithHistory(&opened, savePath)) return kExitRefused;
    int found = VersionOfId(&opened.list, id);
    int error = 0;
    // The id counts from 1 as RunHistory prints it, so id 3 is versions[2]. found has to be tested
    // first, for it is what makes the index valid; the list is freed only after the call, which
    // uses a name inside it.
    int done = found &&
               PinSaveVersion(FileCallsOf(&opened.ui), &opened.history, opened.list.versions[id - 1].name, pin, &error);
    FreeVersionList(&opened.list);
    if (!found) return kExitRefused;
    if (!done) {
        PrintError(Formatted(Say(kPhrasePinNotKept), id));
        return kExitRefused;
    }
    PrintOut(Formatted(Say(pin ? kPhraseVersionPinned : kPhraseVersionUnpinned), id) + "\n");
    return kExitDone;
}

int RunDiff(const char* savePath, const char* otherPath, int json)
{
    QuestUi ui;
    TerminalUiState state = {};
    SlotTable table, other;
    // Each is tested and read as every command's save file is, so that their refusals are the same.
    if (!OpenSaveForCommand(&ui, &state, &table, savePath)) return kExitRefused;
    // The second save needs a state of its own: OpenSaveForCommand stores the table's address in
    // it.
    QuestUi otherUi;
    TerminalUiState otherState = {};
    if (!OpenSaveForCommand(&otherUi, &otherState, &other, otherPath)) return kExitRefused;
    std::vector<unsigned char> mine, theirs;
    // Names the first file that cannot be read; the second is not tried when the first fails.
    const char* unread = !ReadSaveImage(savePath, &mine) ? savePath : !ReadSaveImage(otherPath, &theirs) ? otherPath
                                                                                                          : nullptr;
    if (unread) {
        PrintError(PathText(unread, kNameForTerminal) + ": " + Say(kPhraseVersionUnreadable));
        return kExitRefused;
    }
    std::vector<SlotDifference> slots = DifferingSlots(mine, theirs);
    std::string out;
    if (json) {
        out = "[";
        for (size_t i = 0; i < slots.size(); i++) {
            out += Formatted("%s\n  {\"slot\":%d,\"save\":", i ? "," : "", slots[i].slot);
            AppendQuestJson(&out, slots[i].first);
            out += ",\"other\":";
            AppendQuestJson(&out, slots[i].second);
            out += "}";
        }
        // No difference gives [] on one line; otherwise the last entry's line is ended before the
        // bracket.
        out += slots.empty() ? "]\n" : "\n]\n";
    } else if (slots.empty()) {
        // Equal slots do not make equal saves: the whole images are compared to tell identical
        // ones from those that differ elsewhere.
        out = std::string(Say(mine == theirs ? kPhraseDiffSame : kPhraseDiffSameOtherData)) + "\n";
    }
    for (size_t i = 0; !json && i < slots.size(); i++)
        out += Formatted(Say(kPhraseDiffSlot), slots[i].slot, SlotQuestLabel(slots[i].first).c_str(),
                         SlotQuestLabel(slots[i].second).c_str()) +
               "\n";
    PrintOut(out);
    return kExitDone;
}
