// Making a save file the current one: the size test, the load, and every refusal leaving the table as it was.
#include <string.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ops/save_open.h"
#include "save_fixture.h"

namespace {

const char kOpenTestError[] = "ErrorCode 0x00000100\n\nセーブデータが開けません。";
const char kEncryptedError[] = "ErrorCode 0x00000200\n\n暗号化されたセーブデータには対応していません。";
const char kWrongSizeError[] = "ErrorCode 0x00000300\n\nファイルサイズが違います。";

class OpenSaveFileTest : public SaveFileTest {
protected:
    // A path of exactly `length` bytes naming a file in a folder of its own under the test's folder.
    std::string PathOfLength(size_t length)
    {
        std::string folder = JoinPath(dir, std::string(150, 'd'));
        mkdir(folder.c_str(), 0755);
        size_t nameLength = length - folder.size() - 1;
        EXPECT_TRUE(length > folder.size() + 1 && nameLength <= 255) << "temporary folder path too long";
        return JoinPath(folder, std::string(nameLength, 'n'));
    }

    void ExpectRefused(const std::string& path, const char* text)
    {
        SlotTable before = table;
        EXPECT_EQ(OpenSaveFile(&fake.ui, &table, path.c_str()), 0);
        ExpectOnlyError(text, "File Open Error!");
        EXPECT_EQ(memcmp(&table, &before, sizeof table), 0) << "the table changed";
    }

    void ExpectAccepted(const std::string& path)
    {
        SlotTable expected;
        memset(&expected, 0, sizeof expected);
        ASSERT_EQ(LoadSaveFile(&expected, path.c_str()), 1);
        EXPECT_EQ(OpenSaveFile(&fake.ui, &table, path.c_str()), 1);
        EXPECT_TRUE(fake.boxes.empty());
        EXPECT_EQ(table.loaded, 1);
        EXPECT_EQ(std::string(table.savePath), path);
        for (int i = 0; i < kSlotCount; i++) {
            EXPECT_EQ(table.slots[i].number, expected.slots[i].number);
            EXPECT_EQ(memcmp(table.slots[i].rawName, expected.slots[i].rawName, kRawNameSize), 0);
            EXPECT_STREQ(table.slots[i].numberText, expected.slots[i].numberText);
            EXPECT_STREQ(table.slots[i].displayName, expected.slots[i].displayName);
        }
    }

    Bytes OtherSave()
    {
        Bytes other = PatternSave();
        for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&other, slot, (uint16_t)(slot + 40), "other");
        return other;
    }
};

TEST_F(OpenSaveFileTest, RefusedBySize)
{
    struct {
        size_t size;
        const char* text;
    } cases[] = {
        {0, kWrongSizeError},          {462847, kWrongSizeError}, {462849, kWrongSizeError},
        {462864, kEncryptedError},     {26640, kWrongSizeError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        fake.boxes.clear();
        std::string path = Path("sized.bin");
        ASSERT_TRUE(WriteFileBytes(path, Bytes(c.size, 0x11)));
        ExpectRefused(path, c.text);
    }
}

TEST_F(OpenSaveFileTest, RefusedWhenItCannotBeOpened)
{
    const std::string paths[] = {Path("missing.bin"), JoinPath(Path("no-folder"), "save.bin"), dir, ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fake.boxes.clear();
        ExpectRefused(path, kOpenTestError);
    }
}

TEST_F(OpenSaveFileTest, PathOver259BytesRefusedEvenWhenTheFileExists)
{
    std::string path = PathOfLength(260);
    ASSERT_TRUE(WriteFileBytes(path, OtherSave()));
    ExpectRefused(path, kOpenTestError);
}

TEST_F(OpenSaveFileTest, PathOf259BytesAccepted)
{
    std::string path = PathOfLength(259);
    ASSERT_TRUE(WriteFileBytes(path, OtherSave()));
    ExpectAccepted(path);
}

TEST_F(OpenSaveFileTest, AcceptedFileReplacesTheCurrentOne)
{
    std::string path = Path("other.bin");
    ASSERT_TRUE(WriteFileBytes(path, OtherSave()));
    ExpectAccepted(path);
    EXPECT_EQ(table.slots[2].number, 43);
    EXPECT_STREQ(table.slots[2].displayName, "other");
}

TEST_F(OpenSaveFileTest, FirstOpenSetsLoaded)
{
    memset(&table, 0, sizeof table);
    ExpectAccepted(savePath);
}

TEST_F(OpenSaveFileTest, CurrentPathCanBeOpenedAgain)
{
    PutSlotQuest(&save, 1, 77, "again");
    WriteSave();
    EXPECT_EQ(OpenSaveFile(&fake.ui, &table, table.savePath), 1);
    EXPECT_EQ(std::string(table.savePath), savePath);
    EXPECT_EQ(table.slots[0].number, 77);
    EXPECT_STREQ(table.slots[0].displayName, "again");
    EXPECT_TRUE(fake.boxes.empty());
}

}  // namespace
