// The history of a save: versions kept whole, the newest fifty and every pinned one, none kept twice in a row,
// and a history that cannot be written never standing in the way of the save's write.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ops/quest_transfer.h"
#include "ops/save_versions.h"
#include "platform/user_folders.h"
#include "save_fixture.h"
#include "write/save_history.h"

namespace {

// One step of a case: keep bytes, keep count distinct versions ("g1", "g2", ...), or pin or unpin version count
// (1 the newest, as history numbers them).
struct Step {
    enum Kind { kKeep, kKeepMany, kPin, kUnpin } kind;
    const char* bytes;
    int count;
};

struct RetentionCase {
    const char* what;
    std::vector<Step> steps;
    int kept;                           // versions once done
    std::vector<std::string> oldest;    // the bytes of the oldest ones, oldest first
    std::vector<std::string> pinned;    // the bytes of the pinned ones, newest first
};

const RetentionCase kRetention[] = {
    {"fifty-one writes keep the newest fifty", {{Step::kKeepMany, "", 51}}, 50, {"g2", "g3"}, {}},
    {"a pinned version outlives the limit",
     {{Step::kKeep, "first", 0}, {Step::kPin, "", 1}, {Step::kKeepMany, "", 55}},
     51,
     {"first", "g6"},
     {"first"}},
    {"two pins, one let go again",
     {{Step::kKeep, "a", 0}, {Step::kKeep, "b", 0}, {Step::kPin, "", 1}, {Step::kPin, "", 2}, {Step::kUnpin, "", 2},
      {Step::kKeepMany, "", 60}},
     51,
     {"b", "g11"},
     {"b"}},
    {"the same bytes as the newest are not kept twice",
     {{Step::kKeep, "a", 0}, {Step::kKeep, "a", 0}, {Step::kKeep, "a", 0}},
     1,
     {"a"},
     {}},
    {"the same bytes as an older one are kept again",
     {{Step::kKeep, "a", 0}, {Step::kKeep, "b", 0}, {Step::kKeep, "a", 0}},
     3,
     {"a", "b", "a"},
     {}},
};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SaveHistoryTest : public SaveFileTest {
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        // Two folders above it missing too, as in a fresh user's state folder.
        root = JoinPath(JoinPath(Path("state"), "sorvane"), "history");
        ASSERT_EQ(FindSaveHistory(&kPlatformWriteCalls, root.c_str(), savePath.c_str(), &history), 1);
    }

    std::vector<SaveVersion> Versions()
    {
        VersionList list;
        int error = 0;
        EXPECT_EQ(ListSaveVersions(&kPlatformWriteCalls, &history, &list, &error), 1) << error;
        std::vector<SaveVersion> versions(list.versions, list.versions + list.count);
        FreeVersionList(&list);
        return versions;
    }

    std::string BytesOf(const SaveVersion& version)
    {
        char path[kStagedPathSize];
        EXPECT_EQ(VersionPath(&kPlatformWriteCalls, &history, version.name, path), 1);
        return Text(FileBytes(path));
    }

    int Keep(const std::string& bytes)
    {
        int error = 0;
        return KeepSaveVersion(&kPlatformWriteCalls, &history, bytes.data(), bytes.size(), &error);
    }

    std::string root;
    SaveHistory history;
};

TEST_F(SaveHistoryTest, RetentionPinsAndEqualVersions)
{
    for (const RetentionCase& c : kRetention) {
        SCOPED_TRACE(c.what);
        RemoveTree(Path("state"));
        for (const Step& step : c.steps) {
            if (step.kind == Step::kKeep) {
                ASSERT_EQ(Keep(step.bytes), 1);
            }
            for (int i = 1; step.kind == Step::kKeepMany && i <= step.count; i++)
                ASSERT_EQ(Keep("g" + std::to_string(i)), 1);
            if (step.kind == Step::kPin || step.kind == Step::kUnpin) {
                std::vector<SaveVersion> now = Versions();
                ASSERT_LE(step.count, (int)now.size());
                int error = 0;
                ASSERT_EQ(PinSaveVersion(&kPlatformWriteCalls, &history, now[step.count - 1].name,
                                         step.kind == Step::kPin, &error),
                          1);
            }
        }
        std::vector<SaveVersion> versions = Versions();
        ASSERT_EQ((int)versions.size(), c.kept);
        std::vector<std::string> oldest, pinned;
        for (size_t i = 0; i < c.oldest.size(); i++) oldest.push_back(BytesOf(versions[versions.size() - 1 - i]));
        for (const SaveVersion& version : versions)
            if (version.pinned) pinned.push_back(BytesOf(version));
        EXPECT_EQ(oldest, c.oldest);
        EXPECT_EQ(pinned, c.pinned);
        // Newest first, by their names, which sort as they were kept.
        for (size_t i = 1; i < versions.size(); i++) EXPECT_GT(std::string(versions[i - 1].name), versions[i].name);
        // Nothing but versions, their pins and the path the folder is for.
        size_t pins = pinned.size();
        EXPECT_EQ(ListFolder(history.folder).size(), versions.size() + pins + 1);
        EXPECT_EQ(Text(FileBytes(JoinPath(history.folder, "path.txt"))), savePath + "\n");
    }
}

// Whether this platform finds a save's history at all: the page's module keeps its versions in the browser.
bool PlatformHasHistory(const std::string& path)
{
    char full[kStagedPathSize];
    return FullPathOf(path.c_str(), full) == 1;
}

// Every write of a save keeps the save as it was first; a history that cannot be written (a file stands where a
// folder above it should be) keeps nothing, and the save is written all the same, with the note that no version
// was kept.

TEST_F(SaveHistoryTest, AWriteKeepsTheSaveAsItWasOrSaysItCouldNot)
{
    if (!PlatformHasHistory(savePath)) GTEST_SKIP() << "the page's module keeps no history of its own";
    const struct {
        const char* what;
        bool historyIsAFile;
    } kCases[] = {{"a history folder", false}, {"a history that cannot be written", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        RemoveTree(root);
        if (c.historyIsAFile) {
            RemoveTree(Path("state"));
            ASSERT_TRUE(WriteFileBytes(Path("state"), Bytes{'x'}));
        }
        WriteSave();
        LoadTable();
        InitFakeUi(&fake, &owner);
        fake.ui.history = root.c_str();
        QueueAnswer(&fake, true);
        ASSERT_EQ(ClearQuestSlot(&fake.ui, &table, 2, kKeepSaveBackup), 1);
        Bytes cleared = FileBytes(savePath);
        EXPECT_NE(cleared, save) << "the save was written";
        EXPECT_EQ(FileBytes(savePath + ".bak"), save);
        EXPECT_EQ(fake.versionNotKept, c.historyIsAFile ? 1 : 0);
        if (c.historyIsAFile) {
            EXPECT_EQ(FileBytes(Path("state")), Bytes{'x'}) << "the file in the history's place is as it was";
            RemoveTree(Path("state"));
            continue;
        }
        std::vector<SaveVersion> versions = Versions();
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_TRUE(Text(FileBytes(JoinPath(history.folder, versions[0].name))) == Text(save));
    }
}

// "off" keeps nothing and says nothing; the page's module, whose QuestUi names no folder, has none to keep in.
TEST_F(SaveHistoryTest, OffKeepsNothing)
{
    fake.ui.history = "off";
    QueueAnswer(&fake, true);
    ASSERT_EQ(ClearQuestSlot(&fake.ui, &table, 2, kKeepSaveBackup), 1);
    EXPECT_EQ(fake.versionNotKept, 0);
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"})) << "no history was made";
    SaveHistory none;
    int off = 0;
    EXPECT_EQ(HistoryOfSave(&fake.ui, savePath.c_str(), &none, &off), 0);
    EXPECT_EQ(off, 1);
}

// Versions kept in one second still sort as they were kept; the time their names give is UTC.
TEST_F(SaveHistoryTest, NamesSortAndGiveTheirTime)
{
    for (int i = 0; i < 5; i++) ASSERT_EQ(Keep("v" + std::to_string(i)), 1);
    std::vector<SaveVersion> versions = Versions();
    ASSERT_EQ(versions.size(), 5u);
    for (int i = 0; i < 5; i++) EXPECT_EQ(BytesOf(versions[(size_t)i]), "v" + std::to_string(4 - i));
    const struct {
        const char* name;
        int64_t seconds;
    } kNames[] = {{"19700101T000000Z-000.bin", 0},
                  {"20000229T235959Z-001.bin", 951868799},
                  {"20270103T234501Z-999.bin", 1799019901},
                  {"20270103T234501Z-99.bin", 0},
                  {"20270103X234501Z-000.bin", 0},
                  {"path.txt", 0}};
    for (const auto& name : kNames) EXPECT_EQ(VersionTime(name.name), name.seconds) << name.name;
}

}  // namespace
