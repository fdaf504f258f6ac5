// Fixture files for the command line tests.
#include "cli_fixtures.h"

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>

const SlotContent kStandardSlots[kSlotCount] = {
    {105, "砂漠の決戦・第二幕"},
    {0, ""},
    {60000, "사막의 결투"},
    {7, "Crème brûlée"},
    {0, ""},
    {4242, "say \"hi\"\\\t"},
};

static void PutSlot(Bytes* image, size_t start, const SlotContent& content)
{
    (*image)[start + kQuestNumberOffset] = (uint8_t)(content.number & 0xFF);
    (*image)[start + kQuestNumberOffset + 1] = (uint8_t)(content.number >> 8);
    size_t length = content.name.size() < (size_t)kQuestNameSize ? content.name.size() : (size_t)kQuestNameSize;
    memcpy(image->data() + start + kQuestNameOffset, content.name.data(), length);
    if (length < kQuestNameSize) (*image)[start + kQuestNameOffset + length] = 0;
}

Bytes MakeSave(const SlotContent slots[kSlotCount], size_t size)
{
    Bytes save(size);
    for (size_t i = 0; i < size; i++) save[i] = (uint8_t)(i * 7 + (i >> 8));
    if (size >= (size_t)kSaveFileSize)
        for (int slot = 1; slot <= kSlotCount; slot++) PutSlot(&save, (size_t)SlotStart(slot), slots[slot - 1]);
    return save;
}

Bytes MakeQuest(int number, const std::string& name, int seed, size_t size)
{
    Bytes quest(size);
    for (size_t i = 0; i < size; i++) quest[i] = (uint8_t)(i * 13 + (i >> 8) + (size_t)seed * 29 + 1);
    if (size >= (size_t)kQuestFileSize) PutSlot(&quest, 0, SlotContent{number, name});
    return quest;
}

Bytes SlotBytes(const Bytes& save, int slot)
{
    size_t start = (size_t)SlotStart(slot);
    return Bytes(save.begin() + (long)start, save.begin() + (long)(start + kSlotSize));
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-cli-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
}
