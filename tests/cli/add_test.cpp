// `add`: several quest files into the empty slots (2 and 5 of the standard save) after one question, in one write
// with one backup; every refusal leaves the save file and its folder as they were.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// The standard save as save.bin and quest files beside it.
struct AddFolder {
    // The path and the image are set up from the members before the body runs, and the body then
    // puts the same bytes on disk, so `image` stays what the file held before any command touched
    // it.
    AddFolder() : save(folder.Path("save.bin")), image(MakeSave(kStandardSlots)) { WriteFileBytes(save, image); }

    // Returns the full path, ready to be a command argument. Asking for the same name again writes
    // over the file and gives the same path, which is how a case passes one file twice.
    std::string Quest(const std::string& name, const Bytes& bytes)
    {
        std::string path = folder.Path(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    // The save image with the quests in slots 2 and 5.
    Bytes With(const Bytes& second, const Bytes& fifth) const
    {
        // Works on a copy, because the tests also compare the backup and an untouched save with
        // `image`. Each quest is copied at its full length from the start of its slot, so it must
        // be no longer than a slot or it would run into the next one.
        Bytes written = image;
        std::copy(second.begin(), second.end(), written.begin() + SlotStart(2));
        std::copy(fifth.begin(), fifth.end(), written.begin() + SlotStart(5));
        return written;
    }

    // Must stay ahead of `save`: members are initialised in the order they are declared, and the
    // constructor asks `folder` for the path of save.bin.
    TempFolder folder;
    std::string save;
    Bytes image;
};

TEST(AddCommand, PutsTheFilesInTheOrderGivenIntoTheEmptySlotsWithOneBackup)
{
    AddFolder f;
    Bytes first = PatternQuest(31, 3101, "一つ目"), second = PatternQuest(32, 3102, "Crème");
    // The file given first is the later one by name and by quest number (b.que with 3102 ahead of
    // a.que with 3101), so an add that sorted its files by either would put them in the wrong
    // slots and fail here.
    std::string b = f.Quest("b.que", second), a = f.Quest("a.que", first);

    RunResult run = RunSorvane({"add", f.save, b, a, "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, b + " (quest 3102 Crème) -> slot 2\n" + a + " (quest 3101 一つ目) -> slot 5\nbackup: " + f.save +
                           ".bak\n");
    EXPECT_EQ(FileBytes(f.save), f.With(second, first));
    EXPECT_EQ(FileBytes(f.save + ".bak"), f.image) << "the backup is the save as it was before the whole add";
    // The names are compared as a whole set, so a temporary or lock file left behind fails the
    // test as surely as a missing backup.
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"a.que", "b.que", "save.bin", "save.bin.bak"}));
}

TEST(AddCommand, WithoutABackupNoneIsMadeOrTold)
{
    AddFolder f;
    Bytes quest = PatternQuest(31, 3101, "q");
    std::string a = f.Quest("a.que", quest);
    // The options stand ahead of the file names here, and the short `-y` takes the place of
    // `--yes`, so both forms and both positions are covered between the tests.
    RunResult run = RunSorvane({"add", "--no-backup", "-y", f.save, a});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, a + " (quest 3101 q) -> slot 2\n");
    // `With` fills both empty slots, so the expected save for a single quest is built by hand:
    // slot 2 takes it and slot 5 must stay as it was.
    Bytes written = f.image;
    std::copy(quest.begin(), quest.end(), written.begin() + SlotStart(2));
    EXPECT_EQ(FileBytes(f.save), written);
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"a.que", "save.bin"}));
}

// The backup line names where the backup really is: beside the file that a linked save names.
TEST(AddCommand, BackupLineOfALinkedSaveNamesTheFileBesideItsTarget)
{
    if (UnderWine()) GTEST_SKIP() << "a POSIX symbolic link";
    AddFolder f;
    std::string real = f.folder.Path("real.bin");
    // The save moves to real.bin first, which frees its old name for the link. The link's target
    // is relative, so it is looked up in the link's own folder, and `f.save` remains the path
    // given to the command.
    ASSERT_EQ(rename(f.save.c_str(), real.c_str()), 0);
    ASSERT_EQ(symlink("real.bin", f.save.c_str()), 0);
    std::string a = f.Quest("a.que", PatternQuest(31, 3101, "q"));
    RunResult run = RunSorvane({"add", f.save, a, "-y"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The temporary folder's own path may pass through a link, so the expected backup path is the
    // fully resolved one. The string comes from malloc and is freed once the last check has used
    // it.
    char* resolved = realpath(real.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(run.out, a + " (quest 3101 q) -> slot 2\nbackup: " + resolved + ".bak\n");
    EXPECT_EQ(FileBytes(std::string(resolved) + ".bak"), f.image);
    free(resolved);
    // No save.bin.bak may appear: the backup belongs beside real.bin, not beside the link.
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"a.que", "real.bin", "real.bin.bak", "save.bin"}));
}

// Every file that cannot go in is named, and, for several files, how many can go into how many empty slots.
TEST(AddCommand, RefusalsSayWhichFileAndWhyAndWriteNothing)
{
    // How many can go in depends on the kind of clash. Two different files with quest 301 rule
    // each other out, so none is left and `--skip` is not offered; one file given twice loses only
    // its second mention, so 1 of 2 remains. A single refused file gets no count line at all.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> files;
        std::string err; // @save, @a, @b, @c: their paths; @program: the program's name
    } cases[] = {
        {"three files for two empty slots",
         {{"a.que", PatternQuest(1, 301, "a")},
          {"b.que", PatternQuest(2, 302, "b")},
          {"c.que", PatternQuest(3, 303, "c")}},
         "sorvane: @c: no empty slot is left for quest 303 c\n"
         "sorvane: 3 quest files, 2 empty slots, 2 can go in; nothing written (give --skip to write those and skip the "
         "rest)\n"},
        {"the second one byte short",
         {{"a.que", PatternQuest(1, 301, "a")}, {"b.que", PatternQuest(2, 302, "b", kQuestFileSize - 1)}},
         "sorvane: @b: ErrorCode 0x00000D00: The file is not the right size. (26,639 bytes; a quest file has 26,640)\n"
         "sorvane: 2 quest files, 2 empty slots, 1 can go in; nothing written (give --skip to write those and skip the "
         "rest)\n"},
        {"quest number 0",
         {{"a.que", PatternQuest(1, 0, "a")}},
         "sorvane: @a: ErrorCode 0x04000002: A quest of quest number 0 cannot be added. (quest number 0 marks an "
         "empty slot)\n"},
        {"a number that slot 4 holds",
         {{"a.que", PatternQuest(1, 301, "a")}, {"b.que", PatternQuest(2, 7, "b")}},
         "sorvane: @b: ErrorCode 0x04000003: The quest number is the same as slot 4's. (slot 4 already holds quest 7); to "
         "replace slot 4 instead, run: @program import @save 4 @b\n"
         "sorvane: 2 quest files, 2 empty slots, 1 can go in; nothing written (give --skip to write those and skip the "
         "rest)\n"},
        {"the same number twice",
         {{"a.que", PatternQuest(1, 301, "a")}, {"b.que", PatternQuest(2, 301, "b")}},
         "sorvane: @a: ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (quest 301 is also the "
         "number of @b, given after it)\n"
         "sorvane: @b: ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (quest 301 is also the "
         "number of @a, given before it)\n"
         "sorvane: 2 quest files, 2 empty slots, none can go in; nothing written\n"},
        {"the same file twice",
         {{"a.que", PatternQuest(1, 301, "a")}, {"a.que", PatternQuest(1, 301, "a")}},
         "sorvane: @a: ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (the quest file is given "
         "twice)\n"
         "sorvane: 2 quest files, 2 empty slots, 1 can go in; nothing written (give --skip to write those and skip the "
         "rest)\n"},
        {"the same file under another name",
         {{"a.que", PatternQuest(1, 301, "a")}, {"./a.que", PatternQuest(1, 301, "a")}},
         "sorvane: @.: ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (the same quest file as "
         "@a, given before it)\n"
         "sorvane: 2 quest files, 2 empty slots, 1 can go in; nothing written (give --skip to write those and skip the "
         "rest)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddFolder f;
        std::vector<std::string> args = {"add", f.save};
        std::string err = c.err;
        std::vector<std::pair<std::string, std::string>> names = {{"@save", f.save}, {"@program", CliProgram()}};
        for (const auto& file : c.files) {
            args.push_back(f.Quest(file.first, file.second));
            // The token is the first character of the name as the case gives it: "a.que" becomes
            // @a and "./a.que" becomes @. so different files in one case need different first
            // characters.
            names.push_back({"@" + file.first.substr(0, 1), args.back()});
        }
        // Each search starts again from the front of the text until the token is gone, so a path
        // put in must not contain its own token, or the loop would not end. @save and @program
        // come first in the list, ahead of the one-letter tokens.
        for (const auto& name : names)
            for (size_t at = err.find(name.first); at != std::string::npos; at = err.find(name.first))
                err.replace(at, name.first.size(), name.second);
        // With the question already answered, a refusal can only come from the files themselves
        // and not from the lack of a terminal.
        args.push_back("--yes");
        // Taken after the quest files are written and just before the run, so anything the refused
        // command adds or removes shows up as a difference.
        std::set<std::string> before = FolderNames(f.folder.path);

        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FileBytes(f.save), f.image);
        EXPECT_EQ(FolderNames(f.folder.path), before);
    }
}

// A file's name inside the reason reaches the terminal as every other name does: its controls cannot move the
// cursor or clear the screen.
TEST(AddCommand, AFileNamedInTheReasonIsShownWithoutItsControls)
{
    if (UnderWine()) GTEST_SKIP() << "a Windows file name holds no control character";
    AddFolder f;
    std::string first = f.Quest("a\x1b[2Jb.que", PatternQuest(1, 301, "a"));
    std::string second = f.Quest("c.que", PatternQuest(2, 301, "c"));
    // Only the escape byte is replaced, by U+FFFD (three bytes in UTF-8); the "[2J" after it is
    // plain text and stays. Both files hold quest 301, so this name is printed once as the file
    // refused and once inside the other file's reason.
    std::string shown = f.folder.Path("a\xEF\xBF\xBD[2Jb.que");
    RunResult run = RunSorvane({"add", f.save, first, second, "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "sorvane: " + shown +
                  ": ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (quest 301 is also "
                  "the number of " +
                  second + ", given after it)\n" + "sorvane: " + second +
                  ": ErrorCode 0x04000004: Two or more of the quest files have the same quest number. (quest 301 is also "
                  "the number of " +
                  shown + ", given before it)\n" + "sorvane: 2 quest files, 2 empty slots, none can go in; nothing written\n");
    EXPECT_EQ(FileBytes(f.save), f.image);
}

TEST(AddCommand, AskedOnceOnATerminalNamingEverySlot)
{
    const std::string question = "Slot 2, now empty: quest 3101 一つ目\n"
                                 "Slot 5, now empty: quest 3102 사막의 결투\n"
                                 "\n"
                                 "Add these quests? [y/N] ";
    // Each answer gets a fresh folder, since a Yes fills the two slots the next round needs empty.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        AddFolder f;
        Bytes first = PatternQuest(31, 3101, "一つ目"), second = PatternQuest(32, 3102, "사막의 결투");
        std::string a = f.Quest("a.que", first), b = f.Quest("b.que", second);
        RunResult run = RunSorvaneOnTerminal({"add", f.save, a, b}, yes ? "y" : "n");
        EXPECT_EQ(run.status, yes ? 0 : 1) << run.out;
        size_t asked = run.out.find(question);
        EXPECT_NE(asked, std::string::npos) << run.out;
        // The search begins just past the first question, so its own prompt is not counted; a
        // command that asked once for each slot would show a second one here.
        EXPECT_EQ(run.out.find("[y/N]", asked + question.size()), std::string::npos) << "asked more than once";
        if (yes) {
            EXPECT_NE(run.out.find("backup: " + f.save + ".bak\n"), std::string::npos) << run.out;
            EXPECT_EQ(FileBytes(f.save), f.With(first, second));
        } else {
            EXPECT_NE(run.out.find("answered No; the save file is unchanged"), std::string::npos) << run.out;
            EXPECT_EQ(FileBytes(f.save), f.image);
            // After a No there is no save.bin.bak either: the backup must not be made before the
            // answer is known.
            EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"a.que", "b.que", "save.bin"}));
        }
    }
}

TEST(AddCommand, NoTerminalToAskOnWritesNothing)
{
    AddFolder f;
    std::string a = f.Quest("a.que", PatternQuest(31, 3101, "q"));
    // Neither `--yes` nor a terminal is given. The status is 1, as it is for an answered No, so
    // the error text is what tells the two apart.
    RunResult run = RunSorvane({"add", f.save, a});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sorvane: stdin is not a terminal to answer on; give --yes to write without asking\n");
    EXPECT_EQ(FileBytes(f.save), f.image);
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"a.que", "save.bin"}));
}

} // namespace
