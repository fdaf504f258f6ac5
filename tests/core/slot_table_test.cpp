// The size classes of a save file, and filling the slot table by a load and by a re-read.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "save/quest_name.h"
#include "save/slot_table.h"
#include "temp_dir.h"

namespace {

struct SizeCase {
    uint64_t size;
    SaveSizeClass expected;
};

const SizeCase kSizeCases[] = {
    {462848, kSaveAccepted},
    {462847, kSaveWrongSize},
    {462849, kSaveWrongSize},
    {0, kSaveWrongSize},
    {462864, kSaveEncrypted},
    {462863, kSaveWrongSize},
    {462865, kSaveWrongSize},
    {26640, kSaveWrongSize},
    {(1ull << 32) + 462848, kSaveWrongSize},  // the high half counts too
};

TEST(ClassifySaveSize, SizeClasses)
{
    for (const SizeCase& c : kSizeCases) EXPECT_EQ(ClassifySaveSize(c.size), c.expected) << "size " << c.size;
}

// What every row must hold after reading a file whose first `readable` bytes are `file` and whose other bytes keep
// what `before` had (zero for a load; the last read for a re-read).
void ExpectRowsFrom(const SlotTable& table, const Bytes& file, size_t readable, const Bytes& before)
{
    for (int slot = 1; slot <= kSlotCount; slot++) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const QuestSlot& row = table.slots[slot - 1];
        size_t start = (size_t)SlotStart(slot);
        auto byteAt = [&](size_t position) -> unsigned char {
            if (position < readable) return file[position];
            return before.empty() ? 0 : before[position];
        };

        char raw[kRawNameSize];
        for (size_t i = 0; i < kQuestNameSize; i++) raw[i] = (char)byteAt(start + kQuestNameOffset + i);
        raw[kQuestNameSize] = 0;
        EXPECT_EQ(memcmp(row.rawName, raw, kRawNameSize), 0);

        int32_t number = byteAt(start + kQuestNumberOffset) | (byteAt(start + kQuestNumberOffset + 1) << 8);
        EXPECT_EQ(row.number, number);
        EXPECT_STREQ(row.numberText, std::to_string(number).c_str());

        char* display = QuestNameToDisplay(raw);
        ASSERT_NE(display, nullptr);
        EXPECT_STREQ(row.displayName, display);
        free(display);
    }
}

class SlotTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        path = JoinPath(dir, "save.bin");
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir;
    std::string path;
};

TEST_F(SlotTableTest, LoadFillsEveryRow)
{
    Bytes save = PatternSave();
    // Slot 1 all zero; slot 2 the largest number; slot 3 a name that fills the field; slot 4 bytes after the
    // name's end; slot 5 katakana; slot 6 pattern bytes only.
    for (size_t i = 0; i < kSlotSize; i++) save[SlotStart(1) + i] = 0;
    PutSlotQuest(&save, 2, 0xFFFF, "abc");
    PutSlotQuest(&save, 3, 3, AsciiName(240));
    save[SlotStart(3) + kQuestNameOffset + kQuestNameSize] = 'Z';  // the byte after the field is not part of it
    PutSlotQuest(&save, 4, 4, "xy");
    PutSlotQuest(&save, 5, 5, "\xE3\x82\xAF\xE3\x82\xA8\xE3\x82\xB9\xE3\x83\x88");
    ASSERT_TRUE(WriteFileBytes(path, save));

    SlotTable table;
    memset(&table, 0x5A, sizeof table);
    ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);

    ExpectRowsFrom(table, save, save.size(), Bytes());

    struct RowCase {
        int32_t number;
        const char* numberText;
        std::string display;
    };
    const RowCase rows[] = {
        {0, "0", ""},
        {65535, "65535", "abc"},
        {3, "3", AsciiName(240)},
        {4, "4", "xy"},
        {5, "5", "\x83\x4E\x83\x47\x83\x58\x83\x67"},
    };
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE("slot " + std::to_string(i + 1));
        EXPECT_EQ(table.slots[i].number, rows[i].number);
        EXPECT_STREQ(table.slots[i].numberText, rows[i].numberText);
        if (kBuildHasDisplayNames) {
            EXPECT_EQ(std::string(table.slots[i].displayName), rows[i].display) << Hex(table.slots[i].displayName);
        }
    }
    // The 240-byte name ends at the row's own terminator, and bytes after a name's end stay in the raw name.
    EXPECT_EQ(strlen(table.slots[2].rawName), 240u);
    EXPECT_EQ(table.slots[2].rawName[kQuestNameSize], 0);
    EXPECT_EQ((unsigned char)table.slots[3].rawName[3], SavePatternByte(SlotStart(4) + kQuestNameOffset + 3));
    for (const QuestSlot& row : table.slots) EXPECT_EQ(row.rawName[kQuestNameSize], 0);
}

TEST_F(SlotTableTest, LoadTouchesNeitherLoadedNorSavePath)
{
    ASSERT_TRUE(WriteFileBytes(path, PatternSave()));
    SlotTable table;
    memset(&table, 0, sizeof table);
    strcpy(table.savePath, "other.bin");
    ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);
    EXPECT_EQ(table.loaded, 0);
    EXPECT_STREQ(table.savePath, "other.bin");
}

TEST_F(SlotTableTest, FileThatCannotBeOpenedLeavesTheTable)
{
    // A save path that became a folder cannot be read either, though a plain read-only open of a folder works
    // outside Windows.
    const std::string missing[] = {JoinPath(dir, "missing.bin"), JoinPath(JoinPath(dir, "no-folder"), "save.bin"),
                                   dir};
    for (const std::string& p : missing) {
        for (int refresh = 0; refresh < 2; refresh++) {
            SlotTable table, before;
            memset(&table, 0x5A, sizeof table);
            before = table;
            int result = refresh ? RefreshSlotTable(&table, p.c_str()) : LoadSaveFile(&table, p.c_str());
            EXPECT_EQ(result, 0) << p;
            EXPECT_EQ(memcmp(&table, &before, sizeof table), 0) << p;
        }
    }
}

// A load clears first: what a short file does not hold reads as zero, whatever the table held before.
TEST_F(SlotTableTest, LoadOfShortFileGivesZeros)
{
    Bytes full = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&full, slot, (uint16_t)(slot * 1000), "name");
    const size_t cuts[] = {0, (size_t)SlotStart(1) + kQuestNameOffset + 7, (size_t)SlotStart(3) + kQuestNumberOffset + 1,
                           (size_t)SlotStart(6) + kQuestNameOffset + 239};
    for (size_t cut : cuts) {
        SCOPED_TRACE("file cut at " + std::to_string(cut));
        Bytes shorter(full.begin(), full.begin() + cut);
        ASSERT_TRUE(WriteFileBytes(path, shorter));
        SlotTable table;
        memset(&table, 0x5A, sizeof table);
        ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);
        ExpectRowsFrom(table, full, cut, Bytes());
    }
}

TEST_F(SlotTableTest, RefreshOfUnchangedFileEqualsLoad)
{
    Bytes save = PatternSave();
    PutSlotQuest(&save, 2, 0xFFFF, AsciiName(240));
    PutSlotQuest(&save, 4, 12, "\xCE\xB1");
    ASSERT_TRUE(WriteFileBytes(path, save));

    SlotTable loaded;
    memset(&loaded, 0, sizeof loaded);
    ASSERT_EQ(LoadSaveFile(&loaded, path.c_str()), 1);
    SlotTable refreshed = loaded;
    ASSERT_EQ(RefreshSlotTable(&refreshed, path.c_str()), 1);
    EXPECT_EQ(memcmp(&refreshed, &loaded, sizeof loaded), 0);
}

TEST_F(SlotTableTest, RefreshReplacesEveryRowOfAFullFile)
{
    Bytes first = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&first, slot, (uint16_t)slot, AsciiName(240));
    Bytes second = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&second, slot, (uint16_t)(7 * slot), "s");
    ASSERT_TRUE(WriteFileBytes(path, first));
    SlotTable table;
    memset(&table, 0, sizeof table);
    ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);

    ASSERT_TRUE(WriteFileBytes(path, second));
    ASSERT_EQ(RefreshSlotTable(&table, path.c_str()), 1);
    ExpectRowsFrom(table, second, second.size(), first);
    EXPECT_STREQ(table.slots[0].displayName, "s");
}

// A re-read does not clear: bytes that a shortened file no longer holds keep what the last read gave them, down to
// a single byte of a quest number.
TEST_F(SlotTableTest, RefreshOfShrunkFileKeepsUnreadBytes)
{
    Bytes old = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&old, slot, 0x1234, AsciiName(240));
    Bytes changed = PatternSave();
    for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&changed, slot, 0x5678, "\xE3\x82\xAF");

    const size_t cuts[] = {0, (size_t)SlotStart(2) + kQuestNameOffset + 100,
                           (size_t)SlotStart(4) + kQuestNumberOffset + 1, (size_t)SlotStart(6) + kQuestNameOffset};
    for (size_t cut : cuts) {
        SCOPED_TRACE("file cut at " + std::to_string(cut));
        ASSERT_TRUE(WriteFileBytes(path, old));
        SlotTable table;
        memset(&table, 0, sizeof table);
        ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);

        ASSERT_TRUE(WriteFileBytes(path, Bytes(changed.begin(), changed.begin() + cut)));
        ASSERT_EQ(RefreshSlotTable(&table, path.c_str()), 1);
        ExpectRowsFrom(table, changed, cut, old);
    }
}

TEST_F(SlotTableTest, HalfReadNumberKeepsItsOtherByte)
{
    Bytes old = PatternSave();
    PutSlotQuest(&old, 4, 0x1234, "old");
    Bytes changed = old;
    PutSlotQuest(&changed, 4, 0x5678, "new");
    ASSERT_TRUE(WriteFileBytes(path, old));
    SlotTable table;
    memset(&table, 0, sizeof table);
    ASSERT_EQ(LoadSaveFile(&table, path.c_str()), 1);

    ASSERT_TRUE(WriteFileBytes(path, Bytes(changed.begin(), changed.begin() + SlotStart(4) + kQuestNumberOffset + 1)));
    ASSERT_EQ(RefreshSlotTable(&table, path.c_str()), 1);
    EXPECT_EQ(table.slots[3].number, 0x1278);
    EXPECT_STREQ(table.slots[3].numberText, "4728");
    EXPECT_STREQ(table.slots[3].displayName, "old");
}

}  // namespace
