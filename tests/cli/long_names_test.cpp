// A save whose name fills the folder's limit is written like any other: import, clear, add and restore each name
// their companions (the fresh files, restore's in-flight file, the backup, the lock) so that they fit the folder,
// and leave nothing but the save, its backup and the quest files behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <set>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// The path limit (259 bytes) leaves no room for a folder before a name of 255: the save is named alone, from
// inside its folder.
struct InFolder {
    explicit InFolder(const std::string& folder)
    {
        char* here = getcwd(nullptr, 0);
        before = here ? here : "";
        free(here);
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(before.c_str()), 0); }
    std::string before;
};

// The backup that a write's output names ("backup: NAME"), "" when none.
std::string BackupNamed(const std::string& out)
{
    size_t at = out.rfind("backup: ");
    if (at == std::string::npos) return "";
    size_t end = out.find('\n', at);
    return out.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

} // namespace

TEST(LongNames, ASaveNamedUpToTheFolderLimitIsWrittenAndRestored)
{
    // 240 bytes were always written; from 241 restore's in-flight name, from 252 the backup's, passed the limit.
    for (size_t length : {240u, 241u, 250u, 251u, 252u, 255u}) {
        SCOPED_TRACE("a save name of " + std::to_string(length) + " bytes");
        TempFolder folder;
        InFolder inside(folder.path);
        const std::string save = std::string(length - 4, 's') + ".bin";
        const Bytes original = MakeSave(kStandardSlots);
        const Bytes first = PatternQuest(41, 4101, "first"), second = PatternQuest(42, 4102, "second");
        ASSERT_TRUE(WriteFileBytes(save, original));
        ASSERT_TRUE(WriteFileBytes("a.que", first));
        ASSERT_TRUE(WriteFileBytes("b.que", second));

        // The backup keeps the name's ".bak" where it fits; a name too long for it is cut to make room.
        const std::string fullBackup = save + ".bak";
        auto expectBackupName = [&](const std::string& backup) {
            if (fullBackup.size() <= 255) {
                EXPECT_EQ(backup, fullBackup);
                return;
            }
            EXPECT_EQ(backup.size(), 255u) << backup;
            EXPECT_EQ(backup.substr(0, 235), save.substr(0, 234) + "~") << backup;
            EXPECT_EQ(backup.substr(backup.size() - 4), ".bak") << backup;
        };
        std::string backup;
        auto expectOnly = [&](const Bytes& now, const Bytes& kept) {
            EXPECT_EQ(FileBytes(save), now) << "the save";
            EXPECT_EQ(FileBytes(backup), kept) << "the backup";
            EXPECT_EQ(FolderNames("."), (std::set<std::string>{save, backup, "a.que", "b.que"})) << "nothing else";
        };

        RunResult import = RunSorvane({"import", save, "2", "a.que", "-y"});
        ASSERT_EQ(import.status, 0) << import.err;
        backup = BackupNamed(import.out);
        expectBackupName(backup);
        const Bytes imported = WithSlot(original, 2, first);
        expectOnly(imported, original);

        RunResult clear = RunSorvane({"clear", save, "1", "-y"});
        ASSERT_EQ(clear.status, 0) << clear.err;
        EXPECT_EQ(BackupNamed(clear.out), backup);
        const Bytes cleared = Cleared(imported, 1);
        expectOnly(cleared, imported);

        RunResult add = RunSorvane({"add", save, "b.que", "-y"});
        ASSERT_EQ(add.status, 0) << add.err;
        EXPECT_EQ(BackupNamed(add.out), backup);
        const Bytes added = WithSlot(cleared, 1, second);
        expectOnly(added, cleared);

        RunResult restore = RunSorvane({"restore", save, "-y"});
        ASSERT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(BackupNamed(restore.out), backup);
        expectOnly(cleared, added);

        // Where two names cannot be swapped in one step (Windows; natively, a file system told so by the
        // preloaded library) the save goes under restore's in-flight name first. The second restore undoes the
        // first.
        if (!UnderWine()) {
            setenv("LD_PRELOAD", SORVANE_CALL_FAULTS, 1);
            setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
            setenv("SORVANE_FAULT_NO_EXCHANGE", "1", 1);
        }
        RunResult back = RunSorvane({"restore", save, "-y"});
        unsetenv("LD_PRELOAD");
        unsetenv("ASAN_OPTIONS");
        unsetenv("SORVANE_FAULT_NO_EXCHANGE");
        ASSERT_EQ(back.status, 0) << back.err;
        expectOnly(added, cleared);
    }
}
