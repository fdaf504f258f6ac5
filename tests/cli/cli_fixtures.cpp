// The command line tests' slots on the shared pattern save file.
#include "cli_fixtures.h"

#include <algorithm>
#include <filesystem>

const SlotContent kStandardSlots[kSlotCount] = {
    {105, "砂漠の決戦・第二幕"},
    {0, ""},
    {60000, "사막의 결투"},
    {7, "Crème brûlée"},
    {0, ""},
    {4242, "say \"hi\"\\\t"},
};

Bytes MakeSave(const SlotContent slots[kSlotCount], size_t size)
{
    Bytes save = PatternSave(size);
    if (size >= (size_t)kSaveFileSize)
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, (uint16_t)slots[slot - 1].number, slots[slot - 1].name);
    return save;
}

SaveAndQuest::SaveAndQuest(unsigned questPattern, uint16_t questNumber, const std::string& questName)
    : save(folder.Path("save.bin")),
      quest(folder.Path("in.que")),
      image(MakeSave(kStandardSlots)),
      questBytes(PatternQuest(questPattern, questNumber, questName))
{
    WriteFileBytes(save, image);
    WriteFileBytes(quest, questBytes);
}

std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

Bytes WithSlot(Bytes save, int slot, const Bytes& image)
{
    std::copy(image.begin(), image.end(), save.begin() + SlotStart(slot));
    return save;
}

Bytes Cleared(Bytes save, int slot)
{
    std::fill(save.begin() + SlotStart(slot), save.begin() + SlotStart(slot) + kSlotSize - 1, 0);
    return save;
}
