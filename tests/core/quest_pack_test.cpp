// A pack of quest files judged whole against the save: every file's verdict at once, and nothing written.
#include <sys/stat.h>

#include <set>

#include <gtest/gtest.h>

#include "ops/quest_pack.h"
#include "save_fixture.h"

namespace
{

// The fixture's save with slots 2, 4 and 5 empty.
class PackTest : public SaveFileTest
{
  protected:
    // Leaves three empty slots, 2, 4 and 5, with full ones between them, so the expected slots run
    // 2, 4, 5 and not 1, 2, 3.
    void SetUp() override
    {
        SaveFileTest::SetUp();
        // Quest number 0 is what marks a slot as empty. The edit needs the save that the base
        // SetUp prepared, and it must come before WriteSave and LoadTable so that the file and the
        // table both show it.
        for (int slot : {2, 4, 5}) PutSlotQuest(&save, slot, 0, "");
        WriteSave();
        LoadTable();
    }
};

// One file of a pack: its name in the folder and its bytes (none: nothing is written under that name).
struct PackCaseFile {
    std::string name;
    // Empty bytes also serve for paths that exist already: folder.que is a directory and save.bin
    // is the fixture's save.
    Bytes bytes;
};

// What the judgement says of one file.
struct Expected {
    PackVerdict verdict;
    // Counted from 1: the empty slot given to a file that goes in, or the slot that already holds
    // its number; 0 for the other verdicts.
    int slot;
    // Index in the pack, from 0, of the file this one copies or clashes with, or -1 for none. In
    // the second case files 0 and 2 share number 2101, so each names the other.
    int other;
    int number;
    std::string reason; // "" when it has none; "*" for any that is not empty (the system's words)
};

// Each case writes its files, judges them in one call, compares every entry by its index, then
// checks that the save and the folder are as they were. The files are removed at the end because
// the cases share one folder.
TEST_F(PackTest, EveryFileOfAPackGetsItsVerdict)
{
    // Made once for all cases. It carries a quest file's extension, so only its being a directory
    // can get it refused.
    ASSERT_EQ(mkdir(Path("folder.que").c_str(), 0755), 0);
    // Four different numbers and contents, one more than the three empty slots, so the fourth
    // finds no room when all are judged together.
    const Bytes a = PatternQuest(11, 2101, "first"), b = PatternQuest(12, 2102, "second"),
                c = PatternQuest(13, 2103, "third"), d = PatternQuest(14, 2104, "fourth");
    struct Case {
        const char* what;
        std::vector<PackCaseFile> files;
        // When false the judgement gets a null table: good files are then kPackQuest with slot 0,
        // and the fourth one is not turned away for lack of room.
        bool withSave;
        std::vector<Expected> expected;
    } cases[] = {
        {"identical copies are counted once, as the first",
         {{"a.que", a}, {"copy of a.que", a}, {"b.que", b}},
         true,
         {{kPackGoesIn, 2, -1, 2101, ""}, {kPackSameBytes, 0, 0, 2101, ""}, {kPackGoesIn, 4, -1, 2102, ""}}},
        {"one number, other bytes: both named, neither goes in",
         {{"a.que", a}, {"b.que", b}, {"a again.que", PatternQuest(99, 2101, "first, edited")}, {"c.que", c}},
         true,
         {{kPackSameNumber, 0, 2, 2101, ""},
          {kPackGoesIn, 2, -1, 2102, ""},
          {kPackSameNumber, 0, 0, 2101, ""},
          {kPackGoesIn, 4, -1, 2103, ""}}},
        {"a number that a slot holds, and a copy of it",
         {{"held.que", PatternQuest(5, kFixtureNumbers[2], "dup")}, {"held copy.que", PatternQuest(5, kFixtureNumbers[2], "dup")}},
         true,
         {{kPackInSave, 3, -1, kFixtureNumbers[2], ""}, {kPackSameBytes, 0, 0, kFixtureNumbers[2], ""}}},
        {"broken and not a quest file",
         {{"short.que", PatternQuest(6, 2106, "short", kQuestFileSize - 1)},
          {"zero.que", PatternQuest(7, 0, "zero")},
          {"save.bin", {}},
          {"a.que", a}},
         true,
         {{kPackNotQuest, 0, -1, 0, "26,639 bytes; a quest file has 26,640"},
          {kPackNotQuest, 0, -1, 0, "quest number 0 marks an empty slot"},
          {kPackNotQuest, 0, -1, 0, "462,848 bytes, the size of a save file; a quest file has 26,640"},
          {kPackGoesIn, 2, -1, 2101, ""}}},
        {"more than fit: the first that fit go in",
         {{"a.que", a}, {"b.que", b}, {"c.que", c}, {"d.que", d}},
         true,
         {{kPackGoesIn, 2, -1, 2101, ""},
          {kPackGoesIn, 4, -1, 2102, ""},
          {kPackGoesIn, 5, -1, 2103, ""},
          {kPackNoRoom, 0, -1, 2104, ""}}},
        {"unreadable, with the system's reason",
         {{"missing.que", {}}, {"folder.que", {}}, {"a.que", a}},
         true,
         {{kPackUnreadable, 0, -1, 0, "*"}, {kPackUnreadable, 0, -1, 0, "a folder, not a file"}, {kPackGoesIn, 2, -1, 2101, ""}}},
        {"without a save: quest files, copies and clashes",
         {{"a.que", a}, {"copy.que", a}, {"b.que", b}, {"b2.que", PatternQuest(98, 2102, "other")}, {"c.que", c}, {"d.que", d}},
         false,
         {{kPackQuest, 0, -1, 2101, ""},
          {kPackSameBytes, 0, 0, 2101, ""},
          {kPackSameNumber, 0, 3, 2102, ""},
          {kPackSameNumber, 0, 2, 2102, ""},
          {kPackQuest, 0, -1, 2103, ""},
          {kPackQuest, 0, -1, 2104, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const PackCaseFile& file : c.files) {
            paths.push_back(Path(file.name));
            if (!file.bytes.empty()) {
                ASSERT_TRUE(WriteFileBytes(paths.back(), file.bytes));
            }
        }
        // The pointers are taken in a second loop, once paths is complete: a push_back that
        // reallocates would move the strings and could leave earlier pointers dangling.
        std::vector<const char*> each;
        for (const std::string& path : paths) each.push_back(path.c_str());
        // Listed after the case's own files are written, so a later difference can only come from
        // the judging.
        const std::vector<std::string> before = ListFolder(dir);
        PackJudgement pack;
        // The call returns 1 even when every file is refused or unreadable; bad files show in
        // their verdicts, not in the result.
        ASSERT_EQ(JudgeQuestPack(&fake.ui, c.withSave ? &table : nullptr, each.data(), (int)each.size(), &pack), 1);
        ASSERT_EQ(pack.count, (int)c.expected.size());
        // Counts the slots empty before anything goes in: it stays 3 in the case where three files
        // fill them all.
        EXPECT_EQ(pack.emptySlots, c.withSave ? 3 : 0);
        int goingIn = 0, noRoom = 0;
        for (int i = 0; i < pack.count; i++) {
            SCOPED_TRACE(c.files[i].name);
            const PackFile& file = pack.files[i];
            const Expected& want = c.expected[i];
            // Comparing the words instead of the enum values makes a failure readable.
            EXPECT_STREQ(PackVerdictWord(file.verdict), PackVerdictWord(want.verdict));
            EXPECT_EQ(file.slot, want.slot);
            EXPECT_EQ(file.other, want.other);
            if (want.verdict != kPackNotQuest) {
                EXPECT_EQ(file.number, want.number);
            }
            if (want.reason == "*")
                EXPECT_STRNE(file.reason, "");
            else
                EXPECT_EQ(file.reason, want.reason);
            // A file read whole keeps its bytes and its name; one that was not, neither.
            bool whole = !c.files[i].bytes.empty() && c.files[i].bytes.size() == (size_t)kQuestFileSize;
            // The verdict plays no part here: zero.que is kPackNotQuest but has all 26,640 bytes,
            // so its image is kept, while short.que with 26,639 has none. The assertion also
            // guards the pointer read below.
            ASSERT_EQ(file.image != nullptr, whole);
            if (whole) {
                // Vectors of unequal length never compare equal, so this also requires kSlotSize
                // to match the quest file's size.
                EXPECT_TRUE(Bytes(file.image, file.image + kSlotSize) == c.files[i].bytes);
                EXPECT_EQ(file.size, (uint64_t)kQuestFileSize);
            }
            // The size is reported even for a file refused because of it.
            if (c.files[i].name == "short.que") {
                EXPECT_EQ(file.size, (uint64_t)kQuestFileSize - 1);
            }
            goingIn += file.verdict == kPackGoesIn;
            noRoom += file.verdict == kPackNoRoom;
        }
        EXPECT_EQ(pack.goingIn, goingIn);
        EXPECT_EQ(pack.noRoom, noRoom);
        // Called only after the last look at the images and reasons; it also resets the count.
        FreePackJudgement(&pack);
        EXPECT_EQ(pack.count, 0);
        EXPECT_TRUE(fake.boxes.empty()) << "the judgement shows nothing";
        ExpectSaveUnchanged();
        EXPECT_EQ(ListFolder(dir), before);
        for (const PackCaseFile& file : c.files)
            if (!file.bytes.empty() && file.name != "save.bin") remove(Path(file.name).c_str());
    }
}

// The set would hold fewer than eight words if two verdicts shared one. The pack test relies on
// this, since it compares verdicts by their words.
TEST(PackVerdictWord, EachVerdictHasItsOwnWord)
{
    const PackVerdict all[] = {kPackGoesIn, kPackNoRoom,  kPackInSave,     kPackSameBytes,
                               kPackSameNumber, kPackNotQuest, kPackUnreadable, kPackQuest};
    std::set<std::string> words;
    for (PackVerdict verdict : all) words.insert(PackVerdictWord(verdict));
    EXPECT_EQ(words, (std::set<std::string>{"goes-in", "no-room", "in-save", "same-bytes", "same-number",
                                            "not-quest", "unreadable", "quest"}));
}

} // namespace
