// What a write of slots will meet, told with its question: where the save file's folder takes no new file the
// question says that no backup will be kept, for import, clear and add alike; otherwise it is as it always was,
// with the backup's place carried for the front ends that name it. A save file that cannot be opened for writing
// is refused before the question.
#include <gtest/gtest.h>

#include "messages.h"
#include "no_new_files.h"
#include "ops/quest_add.h"
#include "ops/quest_transfer.h"
#include "save_fixture.h"

namespace {

const char kNoBackupLine[] =
    "\n\nフォルダに新しいファイルを作れないため、バックアップ（.bak）を残さずにセーブデータへ直接書き込みます。";

class WriteQuestionTest : public SaveFileTest {
protected:
    // Asks the question of import (into slot 2), clear (slot 3) or add (into the empty slot 5), answered No.
    FakeBox Ask(int operation, SaveBackup backup)
    {
        fake.boxes.clear();
        std::string quest = JoinPath(questDir, "in.que");
        EXPECT_TRUE(WriteFileBytes(quest, PatternQuest(4, 4321, "q")));
        QueueAnswer(&fake, false);
        const char* paths[] = {quest.c_str()};
        if (operation == 0) {
            QueueFile(&fake, quest);
            EXPECT_EQ(ImportQuest(&fake.ui, &table, 2, backup), 0);
        } else if (operation == 1) {
            EXPECT_EQ(ClearQuestSlot(&fake.ui, &table, 3, backup), 0);
        } else {
            EXPECT_EQ(AddQuests(&fake.ui, &table, paths, 1, backup), 0);
        }
        EXPECT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(remove(quest.c_str()), 0);
        return fake.boxes.empty() ? FakeBox() : fake.boxes[0];
    }

    void SetUp() override
    {
        SaveFileTest::SetUp();
        PutSlotQuest(&save, 5, 0, "");
        WriteSave();
        LoadTable();
        questDir = MakeTempDir(); // the quest file is read from a folder of its own
        ASSERT_FALSE(questDir.empty());
    }
    void TearDown() override
    {
        RemoveTree(questDir);
        SaveFileTest::TearDown();
    }
    std::string questDir;
};

const char* const kOperations[] = {"import", "clear", "add"};

TEST_F(WriteQuestionTest, FolderThatTakesNoNewFileIsToldInTheQuestion)
{
    std::string usual[3];
    for (int operation = 0; operation < 3; operation++) {
        SCOPED_TRACE(kOperations[operation]);
        FakeBox box = Ask(operation, kKeepSaveBackup);
        usual[operation] = box.text;
        EXPECT_EQ(box.text.find(kNoBackupLine), std::string::npos);
        EXPECT_EQ(box.subject.inPlace, 0);
        EXPECT_EQ(box.subject.noBackup, 0);
        EXPECT_EQ(box.backupPath, savePath + ".bak");
        EXPECT_EQ(Ask(operation, kNoSaveBackup).backupPath, "") << "no backup asked for";
    }

    NoNewFiles refusing(dir);
    if (!refusing.made) GTEST_SKIP() << "this system lets the folder take new files";
    for (int operation = 0; operation < 3; operation++) {
        SCOPED_TRACE(kOperations[operation]);
        FakeBox box = Ask(operation, kKeepSaveBackup);
        EXPECT_EQ(box.kind, kFakeQuestionBox);
        EXPECT_EQ(box.text, usual[operation] + kNoBackupLine) << "the usual question, then the line";
        EXPECT_EQ(box.subject.inPlace, 1);
        EXPECT_EQ(box.subject.noBackup, 1);
        EXPECT_EQ(box.backupPath, "");

        // Without a backup asked for, none is missed: the write still goes in place.
        box = Ask(operation, kNoSaveBackup);
        EXPECT_EQ(box.text, usual[operation]);
        EXPECT_EQ(box.subject.inPlace, 1);
        EXPECT_EQ(box.subject.noBackup, 0);
    }
    ExpectSaveUnchanged();
}

// The page's in-memory files and a root user are let write a read-only file; a save file that is a folder refuses
// every user alike.
TEST_F(WriteQuestionTest, SaveThatCannotBeOpenedForWritingIsRefusedBeforeTheQuestion)
{
    snprintf(table.savePath, sizeof table.savePath, "%s", dir.c_str());
    const uint32_t codes[] = {kErrorImportSave, ClearSlotErrorCode(3), kErrorAddSave};
    for (int operation = 0; operation < 3; operation++) {
        SCOPED_TRACE(kOperations[operation]);
        FakeBox box = Ask(operation, kKeepSaveBackup);
        EXPECT_EQ(box.kind, kFakeErrorBox);
        char text[kErrorTextSize];
        FormatErrorText(text, sizeof text, codes[operation], kSentenceSaveCannotOpen);
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.path, dir);
        EXPECT_NE(box.reason, "");
        fake.yesAnswers.clear();
    }
}

} // namespace
