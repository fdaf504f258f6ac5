// Move and swap: two slots change places in one write after one question, every other byte of the save as it was.
#include <gtest/gtest.h>

#include "messages.h"
#include "ops/slot_move.h"
#include "save_fixture.h"

namespace
{

// The fixture's save with slot 4 empty: number 0, no name, the rest of it its pattern.
class MoveTest : public SaveFileTest
{
  protected:
    void SetUp() override
    {
        // The order matters: the base fixture sets up first, slot 4 is then emptied in the
        // picture, and only after that are the file and the table made from it. All three agree
        // when a test begins, so a later difference comes from the operation under test.
        SaveFileTest::SetUp();
        PutSlotQuest(&save, 4, 0, "");
        WriteSave();
        LoadTable();
    }

    // The test's picture of the save with slots a and b exchanged whole.
    void ExchangeInPicture(int a, int b)
    {
        // Both images are copied out before either is written back, since the first copy
        // overwrites slot a in the picture.
        Bytes one = SlotImage(save, a), two = SlotImage(save, b);
        std::copy(two.begin(), two.end(), save.begin() + SlotStart(a));
        std::copy(one.begin(), one.end(), save.begin() + SlotStart(b));
    }
};

TEST_F(MoveTest, SwapExchangesTheTwoSlotsWholeAfterOneQuestionNamingBoth)
{
    // Kept apart because ExchangeInPicture changes save itself further down, while the backup has
    // to match the bytes from before the swap.
    const Bytes original = save;
    QueueAnswer(&fake, true);
    // The slots are given as 5 and 2, yet the question below lists slot 2 first: a swap is told in
    // slot order, whichever way round it was asked.
    ASSERT_EQ(SwapQuestSlots(&fake.ui, &table, 5, 2), 1);
    ASSERT_EQ(fake.boxes.size(), 1u) << "one question and no other box";
    const FakeBox& question = fake.boxes[0];
    EXPECT_EQ(question.kind, kFakeQuestionBox);
    EXPECT_EQ(question.subject.kind, kQuestionSwap);
    EXPECT_EQ(question.caption, "確認");
    // The window's text, with the display name of slot 2's katakana (the page's build makes none).
    if (kBuildHasDisplayNames) {
        EXPECT_EQ(question.text, "スロット2：クエスト番号2202　クエスト → クエスト番号5505　\n"
                                 "スロット5：クエスト番号5505　 → クエスト番号2202　クエスト\n"
                                 "\nスロット2とスロット5を入れ替えますか？");
    }
    ASSERT_EQ(question.changes.size(), 2u);
    EXPECT_EQ(question.changes[0].slot, 2);
    // The fixture's numbers count from zero, so index 4 is slot 5's 5505 and index 1 is slot 2's
    // 2202.
    EXPECT_EQ(question.changes[0].number, kFixtureNumbers[4]);
    EXPECT_EQ(question.changes[0].replacedNumber, kFixtureNumbers[1]);
    EXPECT_EQ(question.changes[1].slot, 5);
    EXPECT_EQ(question.changes[1].number, kFixtureNumbers[1]);
    EXPECT_EQ(question.changes[1].replacedNumber, kFixtureNumbers[4]);

    ExchangeInPicture(2, 5);
    // The picture now holds the exchange, so this passes only if the file matches the swapped save
    // in every byte.
    ExpectSaveUnchanged();
    EXPECT_TRUE(FileBytes(savePath + ".bak") == original) << "one backup: the save as it was";
}

TEST_F(MoveTest, MoveTakesTheQuestToTheEmptySlotWhichItLeavesEmpty)
{
    QueueAnswer(&fake, true);
    ASSERT_EQ(MoveQuestSlot(&fake.ui, &table, 6, 4, kNoSaveBackup), 1);
    ASSERT_EQ(fake.boxes.size(), 1u);
    const FakeBox& question = fake.boxes[0];
    EXPECT_EQ(question.subject.kind, kQuestionMove);
    // Unlike a swap, a move names its source first, though slot 6 is the higher one.
    EXPECT_EQ(question.text, "スロット6：クエスト番号65535　last slot → （空き）\n"
                             "スロット4：（空き） → クエスト番号65535　last slot\n"
                             "\nクエストをスロット6からスロット4へ移しますか？");
    ASSERT_EQ(question.changes.size(), 2u);
    EXPECT_EQ(question.changes[0].slot, 6);
    // Number 0 marks the slot left empty, as it does in SetUp.
    EXPECT_EQ(question.changes[0].number, 0);
    EXPECT_EQ(question.changes[1].slot, 4);
    EXPECT_EQ(question.changes[1].number, 65535);
    // The empty slot's whole image goes to slot 6, its leftover pattern included, so a move onto
    // an empty slot is the same exchange as a swap.
    ExchangeInPicture(4, 6);
    ExpectSaveUnchanged();
    // With kNoSaveBackup nothing may stand beside the save, neither a .bak nor a leftover working
    // file.
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin"}));
}

TEST_F(MoveTest, RefusalsWriteNothingAndAskNothing)
{
    struct Case {
        const char* what;
        bool move;
        int a, b;
        SlotMoveCheck check;
    } cases[] = {
        {"move onto a slot that holds a quest", true, 1, 2, kSlotMoveToFull},
        {"move from the empty slot", true, 4, 1, kSlotMoveFromEmpty},
        {"move to slot 7", true, 1, 7, kSlotMoveOutOfRange},
        {"move from slot 0", true, 0, 4, kSlotMoveOutOfRange},
        {"move to itself", true, 3, 3, kSlotMoveSameSlot},
        {"swap with itself", false, 2, 2, kSlotMoveSameSlot},
        {"swap with slot 7", false, 2, 7, kSlotMoveOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.move ? CheckSlotMove(&table, c.a, c.b) : CheckSlotSwap(&table, c.a, c.b), c.check);
        // A Yes is waiting, so an operation that wrongly went on to ask would be let through and
        // show up in the boxes or in the save. It is taken back below, or it would answer a
        // question of a later case.
        QueueAnswer(&fake, true);
        EXPECT_EQ(c.move ? MoveQuestSlot(&fake.ui, &table, c.a, c.b) : SwapQuestSlots(&fake.ui, &table, c.a, c.b), 0);
        EXPECT_TRUE(fake.boxes.empty());
        fake.yesAnswers.clear();
        ExpectSaveUnchanged();
    }
    // Two empty slots have nothing to exchange.
    PutSlotQuest(&save, 1, 0, "");
    WriteSave();
    // The checks see only the table, so the newly emptied slot 1 counts once the file has been
    // written and read again.
    LoadTable();
    EXPECT_EQ(CheckSlotSwap(&table, 4, 1), kSlotMoveBothEmpty);
    // One empty slot is no hindrance to a swap; only two are refused.
    EXPECT_EQ(CheckSlotSwap(&table, 4, 2), kSlotMoveOk);
    EXPECT_EQ(SwapQuestSlots(&fake.ui, &table, 1, 4), 0);
    EXPECT_TRUE(fake.boxes.empty());
    ExpectSaveUnchanged();
}

TEST_F(MoveTest, AnsweredNoOrChangedSinceReadWritesNothing)
{
    QueueAnswer(&fake, false);
    EXPECT_EQ(SwapQuestSlots(&fake.ui, &table, 1, 3), 0);
    // No is an ordinary outcome: the result is 0 as for a refusal, but no error is shown.
    EXPECT_TRUE(ErrorBoxes(&fake).empty());
    ExpectSaveUnchanged();
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"save.bin"}));

    // Another program put a quest into slot 4 since the table was read: the move would overwrite it.
    Bytes now = save;
    // Only the copy and the file get the new quest. The table is deliberately not loaded again, so
    // it still shows slot 4 as empty.
    PutSlotQuest(&now, 4, 4404, "from another program");
    ASSERT_TRUE(WriteFileBytes(savePath, now));
    QueueAnswer(&fake, true);
    EXPECT_EQ(MoveQuestSlot(&fake.ui, &table, 1, 4), 0);
    ASSERT_EQ(ErrorBoxes(&fake).size(), 1u);
    EXPECT_EQ(ErrorBoxes(&fake)[0].text, "ErrorCode 0x03000000\n\n" + std::string(kSentenceSaveChanged));
    // Compared with the other program's bytes, not with save: its quest must survive the refused
    // move.
    EXPECT_TRUE(FileBytes(savePath) == now);
}

} // namespace
