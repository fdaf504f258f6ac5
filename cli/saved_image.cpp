// What history, diff and restore --from share (saved_image.h).
#include "saved_image.h"

#include <string.h>
#include <time.h>

#include "cli_text.h"
#include "commands.h"
#include "ops/save_versions.h"
#include "output.h"
#include "platform/file_read.h"
#include "quest_ui.h"
#include "save/save_layout.h"
#include "utf8_text.h"

int ReadSaveImage(const char* path, std::vector<unsigned char>* image)
{
    // The buffer is one byte larger than a save file, so a longer file reads as kSaveFileSize + 1
    // bytes and fails the size test below instead of passing cut short.
    image->assign((size_t)kSaveFileSize + 1, 0);
    FileRead read;
    if (!ReadRegularFile(&kPlatformWriteCalls, path, kOpenToRead, 0, image->data(), image->size(), &read) ||
        read.got != (size_t)kSaveFileSize)
        return 0;
    image->resize((size_t)kSaveFileSize);
    return 1;
}

// Both images must hold a whole save, as ReadSaveImage leaves them after giving 1; their sizes are
// not tested here.
std::vector<SlotDifference> DifferingSlots(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    std::vector<SlotDifference> slots;
    for (int slot = 1; slot <= kSlotCount; slot++) {
        const unsigned char* mine = a.data() + SlotStart(slot);
        const unsigned char* theirs = b.data() + SlotStart(slot);
        // The whole slot is compared, so two slots with the same quest number and name still count
        // as different when any other byte differs.
        if (memcmp(mine, theirs, kSlotSize) == 0) continue;
        SlotDifference difference;
        difference.slot = slot;
        QuestInfoFromImage(mine, &difference.first);
        QuestInfoFromImage(theirs, &difference.second);
        slots.push_back(difference);
    }
    return slots;
}

std::string SlotQuestLabel(const QuestFileInfo& quest)
{
    return quest.number ? QuestLabel(quest.number, quest.rawName) : Say(kPhraseEmptySlotName);
}

std::string VersionLocalTime(const char* name)
{
    time_t when = (time_t)VersionTime(name);
    struct tm* local = localtime(&when);
    char text[32] = "";
    // A time that localtime cannot convert gives null, and the text stays empty.
    if (local) strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

int FindHistoryForCommand(QuestUi* ui, const char* savePath, SaveHistory* history, VersionList* list)
{
    int off = 0;
    // Cleared before the first return, so that a save without a history leaves an empty list, not
    // stray bytes.
    memset(list, 0, sizeof *list);
    if (!HistoryOfSave(ui, savePath, history, &off)) {
        PrintError(Say(off ? kPhraseHistoryOff : kPhraseNoHistoryFolder));
        return 0;
    }
    int error = 0;
    if (!ListSaveVersions(FileCallsOf(ui), history, list, &error)) {
        PrintError(PathText(history->folder, kNameForTerminal) + Say(kPhraseHistoryUnlisted));
        return 0;
    }
    return 1;
}

int OpenSaveWithHistory(SaveWithHistory* opened, const char* savePath)
{
    opened->state = TerminalUiState();
    return OpenSaveForCommand(&opened->ui, &opened->state, &opened->table, savePath) &&
           FindHistoryForCommand(&opened->ui, savePath, &opened->history, &opened->list);
}

int VersionOfId(const VersionList* list, int id)
{
    // Ids count from 1, and RunRestoreFrom reads versions[id - 1] only after this test: with three
    // versions 1 to 3 pass, 0 and 4 are refused, and an empty list refuses every id.
    if (id >= 1 && id <= list->count) return 1;
    PrintError(Formatted(Say(kPhraseNoSuchVersion), id, list->count));
    return 0;
}
