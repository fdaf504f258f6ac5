// The command line tests' slots on the shared pattern save file.
#include "cli_fixtures.h"

#include <algorithm>
#include <filesystem>

// Builds save images in memory from slot tables, writes them into fresh temporary folders and
// derives the images tests expect afterwards. The tables feed MakeSave, and the fixture
// constructors keep its result beside the file they write. WithSlot and Cleared work on copies, so
// a fixture's own bytes stay unchanged.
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
    // Slots count from 1 and the table from 0: slot 3 takes slots[2], whose 60000 still fits 16
    // bits. Entries numbered 0 are passed on too.
    if (size >= (size_t)kSaveFileSize)
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, (uint16_t)slots[slot - 1].number, slots[slot - 1].name);
    return save;
}

// The folder member is declared before save, so it exists when the path is built.
StandardSave::StandardSave() : save(folder.Path("save.bin")), image(MakeSave(kStandardSlots))
{
    WriteFileBytes(save, image);
}

std::string FilledIn(std::string text, const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& name : names)
        for (size_t at = text.find(name.first); at != std::string::npos; at = text.find(name.first))
            text.replace(at, name.first.size(), name.second);
    return text;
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
    // Iteration order is unspecified and subfolders are not entered; the set sorts the names.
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
    // The range ends one short, so the slot's last byte keeps its value.
    std::fill(save.begin() + SlotStart(slot), save.begin() + SlotStart(slot) + kSlotSize - 1, 0);
    return save;
}

const SlotContent kThreeEmptySlots[kSlotCount] = {
    {105, "砂漠の決戦・第二幕"}, {0, ""}, {0, ""}, {7, "Crème brûlée"}, {0, ""}, {4242, "say \"hi\"\\\t"},
};

const SlotContent kFullSlots[kSlotCount] = {
    {105, "砂漠の決戦・第二幕"}, {2202, "二番目"}, {60000, "사막의 결투"}, {7, "Crème brûlée"}, {5505, "five"}, {4242, "six"},
};

QuestPack WriteQuestPack(const std::string& folder)
{
    QuestPack pack;
    // Keeps paths and bytes at matching indexes, in call order.
    auto put = [&](const std::string& name, const Bytes& bytes) {
        pack.paths.push_back(JoinPath(folder, name));
        pack.bytes.push_back(bytes);
        WriteFileBytes(pack.paths.back(), bytes);
    };
    const Bytes first = PatternQuest(71, 3101, "氷海の見回り");
    const std::string readme = "These are my quests.\n";
    put("01-first.que", first);
    put("02-first-copy.que", first);
    put("03-second.que", PatternQuest(72, 3102, "Second Wind"));
    put("04-broken.que", PatternQuest(73, 3104, "broken", 26000));
    put("05-held.que", PatternQuest(74, 7, "held"));
    put("06-readme.que", Bytes(readme.begin(), readme.end()));
    put("07-third.que", PatternQuest(75, 3103, "third"));
    put("08-clash.que", PatternQuest(76, 3108, "clash"));
    put("09-clash.que", PatternQuest(77, 3108, "clash, edited"));
    // For i = 10 this gives pattern 70 and quest 3110; for 20, pattern 80 and quest 3120.
    for (int i = 10; i <= 20; i++) put(std::to_string(i) + "-more.que", PatternQuest(60 + (unsigned)i, (uint16_t)(3100 + i), "more"));
    return pack;
}
