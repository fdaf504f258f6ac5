// A test with its own folder holding a pattern save file with a quest in every slot, loaded into a slot table as
// the current save file, and a scripted user interface.
#pragma once

#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "fixtures.h"
#include "save/slot_table.h"
#include "temp_dir.h"

// The quests of the fixture's slots 1..6: distinct numbers, names of several scripts.
extern const uint16_t kFixtureNumbers[kSlotCount];
extern const char* const kFixtureNames[kSlotCount];

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        savePath = JoinPath(dir, "save.bin");
        save = PatternSave();
        for (int slot = 1; slot <= kSlotCount; slot++)
            PutSlotQuest(&save, slot, kFixtureNumbers[slot - 1], kFixtureNames[slot - 1]);
        WriteSave();
        InitFakeUi(&fake, &owner);
        LoadTable();
    }

    void TearDown() override { RemoveTree(dir); }

    // Writes the test's picture of the save file to disk.
    void WriteSave() { ASSERT_TRUE(WriteFileBytes(savePath, save)); }

    // Loads the save file into the table as the front end does after an accepted open.
    void LoadTable()
    {
        memset(&table, 0, sizeof table);
        ASSERT_EQ(LoadSaveFile(&table, savePath.c_str()), 1);
        snprintf(table.savePath, sizeof table.savePath, "%s", savePath.c_str());
        table.loaded = 1;
    }

    // The save file on disk still equals the test's picture of it, byte for byte.
    void ExpectSaveUnchanged()
    {
        Bytes now = FileBytes(savePath);
        ASSERT_EQ(now.size(), save.size());
        EXPECT_TRUE(now == save) << "the save file changed";
    }

    // The only box shown was this error box, owned by the window.
    void ExpectOnlyError(const std::string& text, const std::string& caption)
    {
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].kind, kFakeErrorBox);
        EXPECT_EQ(fake.boxes[0].text, text) << Hex(fake.boxes[0].text);
        EXPECT_EQ(fake.boxes[0].caption, caption);
        EXPECT_EQ(fake.boxes[0].owner, &owner);
    }

    std::string Path(const std::string& name) { return JoinPath(dir, name); }

    int owner = 0;  // its address stands for the main window
    std::string dir;
    std::string savePath;
    Bytes save;
    SlotTable table;
    FakeUi fake;
};
