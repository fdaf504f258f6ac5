// The main paths of export, import and clear: byte for byte what the core's transfers write.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

// Slots count from 1, so arrays are read at slot - 1. These four hold a quest in kStandardSlots; 2
// and 5 are the empty ones, with "" as their name below. A change to the standard slots has to be
// followed here and in the file names spelled out in the tests.
const int kFullSlots[] = {1, 3, 4, 6};

// The standard slots' names as a terminal shows them: the tab of slot 6 is U+FFFD.
const std::string kNamesOnTerminal[kSlotCount] = {"砂漠の決戦・第二幕", "", "사막의 결투", "Crème brûlée", "",
                                                   "say \"hi\"\\\xEF\xBF\xBD"};

TEST(ExportCommand, WritesTheSlotBytesAndLeavesTheSave)
{
    for (int slot : kFullSlots) {
        SCOPED_TRACE(slot);
        // A fresh folder for each slot: out.que never exists beforehand, so no pass needs --force
        // or sees the file of the pass before.
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        std::string quest = folder.Path("out.que");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);

        RunResult run = RunSorvane({"export", save, std::to_string(slot), quest});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // For slot 3 this is "slot 3 (quest 60000 사막의 결투) -> " and the path. The number is printed
        // without padding.
        EXPECT_EQ(run.out, "slot " + std::to_string(slot) + " (quest " +
                               std::to_string(kStandardSlots[slot - 1].number) + " " + kNamesOnTerminal[slot - 1] +
                               ") -> " + quest + "\n");
        // The expected bytes come from the image in memory, not from the save file read again, so
        // an export that altered the save could not make both sides agree.
        EXPECT_EQ(FileBytes(quest), SlotImage(image, slot));
        EXPECT_EQ(FileBytes(save), image);
    }
}

TEST(ExportCommand, ReplacesAnExistingFileOnlyWithForce)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path("old.que");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    // Three bytes that are no quest, so a refusal that still touched the file and a --force that
    // did nothing both show.
    Bytes old = {1, 2, 3};
    WriteFileBytes(quest, old);

    // The refusal has to be tried first: once --force has run, the old bytes are gone.
    RunResult refused = RunSorvane({"export", save, "3", quest});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "sorvane: " + quest + " exists; give --force to replace it\n");
    EXPECT_EQ(FileBytes(quest), old);

    RunResult forced = RunSorvane({"export", save, "3", quest, "--force"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(FileBytes(quest), SlotImage(image, 3));
    EXPECT_EQ(FileBytes(save), image);
}

TEST(ExportAllCommand, WritesOneFilePerNonEmptySlotAndSaysWhich)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string out = folder.Path("quests");  // made by the command
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);

    RunResult run = RunSorvane({"export", save, "--all", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The number is plain in the line but padded to five digits in the file name: quest 7 gives
    // "quest 7" and "q00007". In slot 6 each quote, the backslash and the tab become one
    // underscore in the name, so the closing quote, backslash and tab give the three at the end of
    // "say _hi___".
    EXPECT_EQ(run.out, "slot 1 (quest 105 砂漠の決戦・第二幕) -> " + ProgramJoin(out, "slot1-q00105-砂漠の決戦・第二幕.que") + "\n" +
                       "slot 3 (quest 60000 사막의 결투) -> " + ProgramJoin(out, "slot3-q60000-사막의 결투.que") + "\n" +
                       "slot 4 (quest 7 Crème brûlée) -> " + ProgramJoin(out, "slot4-q00007-Crème brûlée.que") + "\n" +
                       "slot 6 (quest 4242 say \"hi\"\\\xEF\xBF\xBD) -> " + ProgramJoin(out, "slot6-q04242-say _hi___.que") + "\n");
    const struct {
        int slot;
        const char* name;
    } files[] = {{1, "slot1-q00105-砂漠の決戦・第二幕.que"}, {3, "slot3-q60000-사막의 결투.que"}, {4, "slot4-q00007-Crème brûlée.que"}, {6, "slot6-q04242-say _hi___.que"}};
    // Sets, because a directory listing comes in no fixed order. Comparing the whole folder also
    // catches a file for empty slot 2 or 5, or a temporary one left over.
    std::set<std::string> expected, found;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(FileBytes(out + "/" + file.name), SlotImage(image, file.slot));
        expected.insert(file.name);
    }
    for (const auto& entry : std::filesystem::directory_iterator(out)) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(FileBytes(save), image);
}

TEST(ExportAllCommand, ReplacesExistingFilesWithForce)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    // Only slot 4's file is there beforehand, so the one run both replaces a file and makes new
    // ones.
    WriteFileBytes(folder.Path("slot4-q00007-Crème brûlée.que"), {9});

    // The folder is given with a slash at its end and already exists, unlike in the test above.
    RunResult run = RunSorvane({"export", save, "--all", folder.path + "/", "--force"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(FileBytes(folder.Path("slot4-q00007-Crème brûlée.que")), SlotImage(image, 4));
    EXPECT_EQ(FileBytes(folder.Path("slot1-q00105-砂漠の決戦・第二幕.que")), SlotImage(image, 1));
}

// A killed export leaves its fresh files beside the quest files it was writing; the next export into the folder
// removes each one of the names it writes, and nothing that is not one: another name's, a name cut short or of
// other letters, a file of the user's.
TEST(ExportAllCommand, RemovesWhatAKilledExportLeftAndNothingElse)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    std::string out = folder.Path("quests");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    const std::string lead = UnderWine() ? "" : ".";  // fresh names are hidden outside Windows
    // A fresh name is the lead, the full quest file name, a dot, six lower-case letters or digits,
    // and ".tmp". One is for slot 1, the other for slot 6, whose name has replaced characters.
    const std::string left[] = {lead + "slot1-q00105-砂漠の決戦・第二幕.que.k3x9za.tmp", lead + "slot6-q04242-say _hi___.que.0a1b2c.tmp"};
    // Each of these misses the pattern in some part: no six characters, five of them, capitals,
    // another ending, a quest name this save does not write (slot 2 is empty), a file that is no
    // quest, and text after ".tmp".
    const std::string kept[] = {"slot1-q00105-砂漠の決戦・第二幕.que.tmp",          lead + "slot1-q00105-砂漠の決戦・第二幕.que.k3x9z.tmp",
                                lead + "slot1-q00105-砂漠の決戦・第二幕.que.K3X9ZA.tmp", lead + "slot1-q00105-砂漠の決戦・第二幕.que.k3x9za.bak",
                                lead + "slot2-q00105.que.k3x9za.tmp", lead + "notes.txt.k3x9za.tmp",
                                "slot1-q00105-砂漠の決戦・第二幕.que.k3x9za.tmp.txt"};
    for (const std::string& name : left) WriteFileBytes(JoinPath(out, name), {1, 2, 3});
    // Other bytes than the leftovers get, so the check below tells a file left alone from one
    // written again.
    for (const std::string& name : kept) WriteFileBytes(JoinPath(out, name), {4, 5});

    // No --force is needed, since none of the four quest names themselves exist yet.
    RunResult run = RunSorvane({"export", save, "--all", out});
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> expected = {"slot1-q00105-砂漠の決戦・第二幕.que", "slot3-q60000-사막의 결투.que", "slot4-q00007-Crème brûlée.que", "slot6-q04242-say _hi___.que"};
    for (const std::string& name : kept) {
        expected.insert(name);
        EXPECT_EQ(FileBytes(JoinPath(out, name)), (Bytes{4, 5})) << name;
    }
    // Equality proves both halves at once: the kept names are still there, and the two in left are
    // gone.
    EXPECT_EQ(FolderNames(out), expected);
    EXPECT_EQ(FileBytes(JoinPath(out, "slot1-q00105-砂漠の決戦・第二幕.que")), SlotImage(image, 1));
}

TEST(ExportAllCommand, SaveWithOnlyEmptySlotsWritesNothing)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    // Value-initialised, so every slot has number zero and no name.
    SlotContent empty[kSlotCount] = {};
    WriteFileBytes(save, MakeSave(empty));

    RunResult run = RunSorvane({"export", save, "--all", folder.path});
    // Having nothing to export counts as success, not as an error.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "all six slots are empty; nothing exported\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);  // the save file alone
}

TEST(ImportCommand, WritesExactlyTheSlot)
{
    const struct {
        const char* what;
        int slot;
        int number;
    } cases[] = {
        {"into an empty slot", 2, 300},
        {"into the last slot", 6, 301},
        {"a quest replacing itself: the target's own number is no duplicate", 1, 105},
        {"a number held by no slot, into a full slot", 3, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveAndQuest files((unsigned)c.slot, (uint16_t)c.number, "新しいクエスト");
        // Structured bindings follow the order in which SaveAndQuest declares its members, so
        // reordering them there changes what these names mean. They refer into files, which must
        // stay alive as long as they are used.
        auto& [folder, save, quest, image, questBytes] = files;

        RunResult run = RunSorvane({"import", save, std::to_string(c.slot), quest, "--yes"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, quest + " (quest " + std::to_string(c.number) + " 新しいクエスト) -> slot " +
                               std::to_string(c.slot) + "\nbackup: " + save + ".bak\n");
        // The whole file is compared, so a byte written outside the target slot fails the test
        // too.
        EXPECT_EQ(FileBytes(save), WithSlot(image, c.slot, questBytes));
        EXPECT_EQ(FileBytes(quest), questBytes);
    }
}

TEST(ImportCommand, ExportThenImportLeavesTheSaveAsItWas)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path("slot3.que");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);

    ASSERT_EQ(RunSorvane({"export", save, "3", quest}).status, 0);
    // The quest goes back into the slot it came from, so its number 60000, still held by slot 3,
    // must not count as a duplicate.
    ASSERT_EQ(RunSorvane({"import", save, "3", quest, "--yes"}).status, 0);
    EXPECT_EQ(FileBytes(save), image);
}

// Every command reads the slot table afresh, so the duplicate test sees the numbers in the file now.
TEST(ImportCommand, DuplicateTestUsesTheNumbersInTheFileNow)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path("seven.que");
    WriteFileBytes(save, MakeSave(kStandardSlots));
    // 7 is the number of slot 4 in the standard save, so importing this into empty slot 2
    // collides.
    Bytes questBytes = PatternQuest(1, 7, "seven");
    WriteFileBytes(quest, questBytes);

    RunResult before = RunSorvane({"import", save, "2", quest, "--yes"});
    EXPECT_EQ(before.status, 1);
    // The suggested command is the one just run with slot 4 in place of 2, and without --yes.
    EXPECT_EQ(before.err,
              "sorvane: " + save +
                  ": ErrorCode 0x02000000: The quest number is the same as slot 4's. (slot 4 already holds quest 7); to replace "
                  "slot 4 instead, run: " +
                  CliProgram() + " import " + save + " 4 " + quest + "\n");

    ASSERT_EQ(RunSorvane({"clear", save, "4", "--yes"}).status, 0);
    // Read back from the file instead of worked out, so that this test depends only on the
    // duplicate rule and not on which bytes a clear leaves.
    Bytes cleared = FileBytes(save);
    RunResult after = RunSorvane({"import", save, "2", quest, "--yes"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(FileBytes(save), WithSlot(cleared, 2, questBytes));
}

TEST(ClearCommand, ZeroesAllButTheLastByteOfTheSlot)
{
    for (int slot : kFullSlots) {
        SCOPED_TRACE(slot);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        // If the last byte were already 0, clearing kSlotSize bytes and clearing kSlotSize - 1
        // would give the same file, and the test could not tell them apart.
        ASSERT_NE(image[(size_t)SlotStart(slot) + kSlotSize - 1], 0);  // the kept byte must be visible
        WriteFileBytes(save, image);

        RunResult run = RunSorvane({"clear", save, std::to_string(slot), "--yes"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "slot " + std::to_string(slot) + " cleared\nbackup: " + save + ".bak\n");
        EXPECT_EQ(FileBytes(save), Cleared(image, slot));
    }
}

// In a shared folder one user clears a slot of another user's save: the new save file can only be the clearing
// user's, and the command says so, since the former owner may no longer be able to write his own save.
TEST(ClearCommand, SaysWhenTheSaveFileOwnerCannotBeKept)
{
    // chown to another user and the switch of user both need root, so elsewhere the test is
    // skipped, not failed.
    if (UnderWine() || geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to act as two users";
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    // User 4322 must be able to create the new save file in this folder and rename it over the old
    // one.
    ASSERT_EQ(chmod(folder.path.c_str(), 0777), 0);
    ASSERT_EQ(chown(save.c_str(), 4321, 4321), 0);
    // The save belongs to 4321, so the clearing user gets read and write access only through the
    // bits for others.
    ASSERT_EQ(chmod(save.c_str(), 0666), 0);

    // The line goes through a shell, hence the quotes around the path. popen gives only standard
    // output, so 2>&1 brings the message in as well, and --no-backup keeps a backup line out of
    // the expected text.
    std::string command = "/usr/bin/setpriv --reuid=4322 --regid=4322 --clear-groups " SORVANE_CLI " clear '" + save +
                          "' 1 --yes --no-backup 2>&1";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string shown;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, output)) > 0) shown.append(buffer, n);
    int status = pclose(output);
    // pclose returns a wait status; the exit code in it means something only if the process ended
    // by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    // Both streams share one pipe, so this also fixes their order: the note about the owner comes
    // before the result line.
    EXPECT_EQ(shown, "sorvane: " + save + ": written, but its owner or group could not be kept: the save file now "
                     "belongs to you\nslot 1 cleared\n");
    EXPECT_EQ(FileBytes(save), Cleared(image, 1));
    struct stat info;
    ASSERT_EQ(stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4322u);
}

// import and clear keep the save as it was as SAVE.bak, unless --no-backup.
TEST(WriteCommands, KeepTheSaveAsItWasUnlessNoBackup)
{
    SaveAndQuest files(2, 300, "q");
    auto& [folder, save, quest, image, questBytes] = files;

    ASSERT_EQ(RunSorvane({"import", save, "2", quest, "--yes"}).status, 0);
    Bytes imported = WithSlot(image, 2, questBytes);
    EXPECT_EQ(FileBytes(save), imported);
    EXPECT_EQ(FileBytes(save + ".bak"), image);

    ASSERT_EQ(RunSorvane({"clear", save, "4", "--yes"}).status, 0);
    EXPECT_EQ(FileBytes(save), Cleared(imported, 4));
    // The backup is one write behind the save: the second write replaced the copy of image with
    // the state after the import.
    EXPECT_EQ(FileBytes(save + ".bak"), imported);

    RunResult run = RunSorvane({"clear", save, "1", "--yes", "--no-backup"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FileBytes(save), Cleared(Cleared(imported, 4), 1));
    // With --no-backup the older backup is neither refreshed nor removed, so it is now two clears
    // behind the save.
    EXPECT_EQ(FileBytes(save + ".bak"), imported);
    ASSERT_EQ(RunSorvane({"import", save, "1", quest, "--no-backup", "--yes"}).status, 1);  // 300 is in slot 2 now
    // The exact list shows that no second backup and no temporary file stays, even after the
    // refused import.
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"in.que", "save.bin", "save.bin.bak"}));
}

// One quest file that cannot be written: none is written or replaced, and that one is named.
TEST(ExportAllCommand, AllOrNone)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    // Slot 1 comes before the blocked slot 4, so an export that replaced files one at a time would
    // already have overwritten this one.
    WriteFileBytes(folder.Path("slot1-q00105-砂漠の決戦・第二幕.que"), {9, 9});
    // A folder under slot 4's file name is an obstacle that --force does not remove.
    std::filesystem::create_directory(folder.Path("slot4-q00007-Crème brûlée.que"));

    RunResult run = RunSorvane({"export", save, "--all", folder.path, "--force"});
    EXPECT_EQ(run.status, 1);
    // No line for slots 1 and 3 either, although they come before the one that fails.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sorvane: " + ProgramJoin(folder.path, "slot4-q00007-Crème brûlée.que") +
                           " is a folder, not a quest file; nothing exported\n");
    EXPECT_EQ(FileBytes(folder.Path("slot1-q00105-砂漠の決戦・第二幕.que")), Bytes({9, 9}));
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin", "slot1-q00105-砂漠の決戦・第二幕.que", "slot4-q00007-Crème brûlée.que"}));
}

// -y and -f are --yes and --force.
TEST(WriteCommands, ShortOptions)
{
    SaveAndQuest files(2, 300, "q");
    auto& [folder, save, quest, image, questBytes] = files;

    EXPECT_EQ(RunSorvane({"import", save, "2", quest, "-y"}).status, 0);
    EXPECT_EQ(FileBytes(save), WithSlot(image, 2, questBytes));
    EXPECT_EQ(RunSorvane({"clear", save, "2", "-y", "--no-backup"}).status, 0);
    EXPECT_EQ(FileBytes(save), Cleared(WithSlot(image, 2, questBytes), 2));
    // The quest file still exists from the import, so this succeeds only if -f is taken as
    // --force. Slot 1 was not touched by the two writes before, so image still gives the right
    // bytes.
    EXPECT_EQ(RunSorvane({"export", save, "1", quest, "-f"}).status, 0);
    EXPECT_EQ(FileBytes(quest), SlotImage(image, 1));
}

}  // namespace
