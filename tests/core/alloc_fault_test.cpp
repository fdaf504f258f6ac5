// Restore when memory runs out: each of its own allocations, failing in turn, is either one that it does without
// (the restore is then done, whole) or stops it with the restore's error box, which says why, and with the save
// and its backup as they were and nothing left beside them.
#include <gtest/gtest.h>

#include "alloc_faults.h"
#include "fake_ui.h"
#include "fixtures.h"
#include "ops/save_restore.h"
#include "temp_dir.h"

TEST(RestoreOutOfMemory, EveryFailedAllocationIsReportedAndChangesNothing)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string save = JoinPath(dir, "save.bin"), backup = save + ".bak";
    Bytes now = PatternSave(), back = PatternSave();
    PutSlotQuest(&now, 2, 1234, "今のクエスト");
    PutSlotQuest(&back, 2, 4321, "昔のクエスト");
    FakeUi fake;
    char kept[kStagedPathSize];
    int finished = 0;
    auto restore = [&](long failAt) {
        EXPECT_TRUE(WriteFileBytes(save, now) && WriteFileBytes(backup, back));
        InitFakeUi(&fake, nullptr);
        QueueAnswer(&fake, true);
        ArmAllocationFault(failAt);
        int done = RestoreSave(&fake.ui, save.c_str(), kept, &finished);
        return std::make_pair(done, DisarmAllocationFault());
    };

    const std::pair<int, long> clean = restore(0);
    ASSERT_EQ(clean.first, 1);
    ASSERT_GT(clean.second, 0);
    int stopped = 0;
    for (long at = 1; at <= clean.second; at++) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(clean.second) + " fails");
        const int done = restore(at).first;
        const std::vector<FakeBox> errors = ErrorBoxes(&fake);
        if (done) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(FileBytes(save), back);
            EXPECT_EQ(FileBytes(backup), now);
        } else {
            stopped++;
            EXPECT_EQ(errors.size(), 1u) << "a restore that stopped says so";
            for (const FakeBox& error : errors) {
                EXPECT_EQ(error.text.substr(0, 21), "ErrorCode 0x05000001\n");
                EXPECT_EQ(error.caption, "Error!");
                EXPECT_EQ(error.reason, "out of memory");
            }
            EXPECT_EQ(FileBytes(save), now);
            EXPECT_EQ(FileBytes(backup), back);
        }
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin", "save.bin.bak"})) << "nothing left behind";
    }
    EXPECT_GT(stopped, 0);
    RemoveTree(dir);
}
