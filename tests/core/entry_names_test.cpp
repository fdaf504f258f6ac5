// The names a write makes beside a save fit the folder whatever the save's name, and the first step of the next
// write finds exactly those of its own save: a long name's cut names never reach a neighbour that begins alike.
#include <string.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "fresh_name.h"
#include "temp_dir.h"
#include "write/save_leftovers.h"
#include "write/staged_steps.h"

namespace
{

std::string EntryOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Every kind of name beside a save, made by the write's own steps.
struct Companions {
    explicit Companions(const std::string& save)
    {
        char name[kStagedPathSize];
        int error = 0;
        EXPECT_EQ(StagedFreshName(&kPlatformWriteCalls, save.c_str(), name, &error), 1);
        fresh = name;
        EXPECT_EQ(InFlightRestoreName(&kPlatformWriteCalls, save.c_str(), name, &error), 1);
        inFlight = name;
        EXPECT_EQ(StagedBackupName(&kPlatformWriteCalls, save.c_str(), name, &error), 1);
        backup = name;
        EXPECT_EQ(StagedFreshName(&kPlatformWriteCalls, backup.c_str(), name, &error), 1);
        backupFresh = name;
    }
    std::string fresh, inFlight, backup, backupFresh;
};

} // namespace

TEST(EntryNames, EveryNameBesideASaveFitsAndKeepsItsOwnWhereItCan)
{
    const std::string folder = "/d/";
    for (size_t length : {1u, 240u, 241u, 244u, 251u, 252u, 255u}) {
        SCOPED_TRACE("a save name of " + std::to_string(length) + " bytes");
        const std::string save = std::string(length - 1, 's') + "1";
        const Companions names(folder + save);
        const std::string lead = kPlatformWriteCalls.lead;
        for (const std::string& made : {names.fresh, names.inFlight, names.backup, names.backupFresh}) {
            EXPECT_EQ(made.substr(0, folder.size()), folder);
            EXPECT_LE(EntryOf(made).size(), (size_t)kFolderEntryLimit) << made;
        }
        // A name that fits is the plain one; the backup's is what players look for.
        if (length + 4 <= kFolderEntryLimit) {
            EXPECT_EQ(EntryOf(names.backup), save + ".bak");
        }
        if (lead.size() + length + 14 <= kFolderEntryLimit) {
            EXPECT_EQ(EntryOf(names.inFlight), lead + save + ".restoring.tmp");
        }

        // A neighbour that differs only in its last byte gets names of its own.
        const Companions other(folder + std::string(length - 1, 's') + "2");
        EXPECT_NE(other.inFlight, names.inFlight);
        EXPECT_NE(other.backup, names.backup);
        EXPECT_NE(other.fresh.substr(0, other.fresh.size() - 10), names.fresh.substr(0, names.fresh.size() - 10));
    }
}

// The first step of a write of a save named with 255 bytes finishes its interrupted restore and removes its own
// leftovers, and leaves every file of a neighbour whose name begins with the same 251 bytes, the neighbour's
// leftovers too (its save is missing, so one of them may be its only copy).
TEST(EntryNames, TheFirstStepOfAWriteFindsALongSavesOwnNamesAndNoOther)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string save = JoinPath(dir, std::string(251, 's') + ".bin");
    const std::string neighbour = JoinPath(dir, std::string(251, 's') + ".bim");
    const Companions own(save), theirs(neighbour);
    const Bytes now = PatternSave(), was = PatternQuest(5, 55, "was");
    const Bytes left = Bytes(100, 0x4C), theirsLeft = Bytes(100, 0x7E);

    // Killed once the backup had moved over the save, with leftovers of both saves' writes about.
    ASSERT_TRUE(WriteFileBytes(save, now));
    ASSERT_TRUE(WriteFileBytes(own.inFlight, was));
    ASSERT_TRUE(WriteFileBytes(own.fresh, left));
    ASSERT_TRUE(WriteFileBytes(own.backupFresh, left));
    ASSERT_TRUE(WriteFileBytes(theirs.backup, theirsLeft));
    ASSERT_TRUE(WriteFileBytes(theirs.fresh, theirsLeft));
    ASSERT_TRUE(WriteFileBytes(theirs.inFlight, theirsLeft));
    ASSERT_TRUE(WriteFileBytes(theirs.backupFresh, theirsLeft));

    int finished = 0, error = 0;
    ASSERT_EQ(FinishInterruptedWrites(&kPlatformWriteCalls, save.c_str(), &finished, &error), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(FileBytes(save), now);
    EXPECT_EQ(FileBytes(own.backup), was) << "the save as it was goes where the backup was";
    const std::set<std::string> expected = {EntryOf(save),           EntryOf(own.backup),     EntryOf(theirs.backup),
                                            EntryOf(theirs.fresh),   EntryOf(theirs.inFlight),
                                            EntryOf(theirs.backupFresh)};
    const std::vector<std::string> listed = ListFolder(dir);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
    for (const std::string& path : {theirs.backup, theirs.fresh, theirs.inFlight, theirs.backupFresh})
        EXPECT_EQ(FileBytes(path), theirsLeft) << EntryOf(path);
    RemoveTree(dir);
}
