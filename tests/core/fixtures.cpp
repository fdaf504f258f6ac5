// Pattern save and quest files, built in memory and written where a test wants them.
#include "fixtures.h"

#include <stdio.h>

#include "save/save_layout.h"

// Gives tests file images whose bytes can be computed from their position, and the means to store
// and reread them. PatternSave and PatternQuest fill a buffer, PutQuest lays a number and a name
// over the pattern, and the file helpers move whole buffers to and from disk. Both formulas step
// by an odd factor modulo 256, so neighbouring bytes differ and the pattern repeats every 256
// bytes.
unsigned char SavePatternByte(size_t position) { return (unsigned char)((position * 7 + 3) & 0xFF); }

// The seed shifts the whole pattern: at position 0, seed 1 gives 31 + 5 = 36 and seed 2 gives 67.
unsigned char QuestPatternByte(size_t position, unsigned seed)
{
    return (unsigned char)((position * 13 + seed * 31 + 5) & 0xFF);
}

Bytes PatternSave() { return PatternSave(kSaveFileSize); }

Bytes PatternSave(size_t size)
{
    Bytes save(size);
    for (size_t i = 0; i < save.size(); i++) save[i] = SavePatternByte(i);
    return save;
}

Bytes PatternQuest(unsigned seed, uint16_t number, const std::string& name)
{
    return PatternQuest(seed, number, name, kQuestFileSize);
}

Bytes PatternQuest(unsigned seed, uint16_t number, const std::string& name, size_t size)
{
    Bytes quest(size);
    for (size_t i = 0; i < quest.size(); i++) quest[i] = QuestPatternByte(i, seed);
    // An image too short for the whole name field stays pure pattern, as PutQuest checks no
    // bounds.
    if (size >= (size_t)kQuestNameOffset + kQuestNameSize) PutQuest(&quest, 0, number, name);
    return quest;
}

// The number goes low byte first: 9999 is 0x270F, stored as 0F 27.
void PutQuest(Bytes* image, size_t base, uint16_t number, const std::string& name)
{
    (*image)[base + kQuestNumberOffset] = (unsigned char)(number & 0xFF);
    (*image)[base + kQuestNumberOffset + 1] = (unsigned char)(number >> 8);
    size_t n = name.size() < (size_t)kQuestNameSize ? name.size() : (size_t)kQuestNameSize;
    for (size_t i = 0; i < n; i++) (*image)[base + kQuestNameOffset + i] = (unsigned char)name[i];
    // A name that fills the field gets no zero byte, which would land just past it.
    if (n < kQuestNameSize) (*image)[base + kQuestNameOffset + n] = 0;
}

void PutSlotQuest(Bytes* save, int slot, uint16_t number, const std::string& name)
{
    PutQuest(save, (size_t)SlotStart(slot), number, name);
}

Bytes SlotImage(const Bytes& save, int slot)
{
    Bytes::const_iterator start = save.begin() + SlotStart(slot);
    return Bytes(start, start + kSlotSize);
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool done = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the file only here, so a failed close counts as a failed write.
    if (fclose(file) != 0) done = false;
    return done;
}

bool ReadFileBytes(const std::string& path, Bytes* bytes)
{
    bytes->clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    // fread gives 0 at the end and on an error alike; ferror tells them apart while the file is
    // open.
    bool done = !ferror(file);
    fclose(file);
    return done;
}

Bytes FileBytes(const std::string& path)
{
    Bytes bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}

bool FileExists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

std::string AsciiName(size_t n)
{
    std::string name;
    for (size_t i = 0; i < n; i++) name += (char)('A' + i % 26);
    return name;
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    char pair[4];
    for (unsigned char c : bytes) {
        // Room for a space, two digits and the closing zero.
        snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", c);
        text += pair;
    }
    return text;
}
