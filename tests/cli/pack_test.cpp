// A pack of quest files: `add` naming every problem at once and writing what fits with --skip, `quests` listing
// a folder with the slots of a save, and `swap` and `move` writing two slots in one write.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// The save with slots 2, 3 and 5 empty as save.bin, and the twenty quest files in pack/ beside it.
struct PackFolder {
    // The members are built in the order they are declared, so the folder stands before save asks
    // it for a path. The pack can only be written in the body, once its own folder has been made.
    PackFolder() : save(folder.Path("save.bin")), image(MakeSave(kThreeEmptySlots))
    {
        WriteFileBytes(save, image);
        pack = WriteQuestPack(MakeFolder("pack"));
    }

    // Fails the test when the folder already exists, as mkdir refuses it. The check is an EXPECT
    // because gtest's ASSERT macros cannot stand in a function that returns a value.
    std::string MakeFolder(const std::string& name)
    {
        std::string path = folder.Path(name);
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        return path;
    }

    // Puts the twenty paths after the first two words, so the list given must hold at least the
    // command and the save. {"add", save, "--skip"} becomes add, save, the files in the pack's
    // order, then --skip.
    std::vector<std::string> Args(std::vector<std::string> args) const
    {
        args.insert(args.begin() + 2, pack.paths.begin(), pack.paths.end());
        return args;
    }

    TempFolder folder;
    std::string save;
    Bytes image;
    QuestPack pack;
};

// The files of the pack that go in: 01, 03 and 07, into slots 2, 3 and 5.
const int kFitting[] = {0, 2, 6};
// Goes in step with kFitting: file 0 lands in slot 2, file 2 in slot 3 and file 6 in slot 5, the
// empty slots filled in rising order.
const int kFittingSlots[] = {2, 3, 5};

// The rows of a table as their cells: what stands between runs of two blanks or more.
std::vector<std::vector<std::string>> Rows(const std::string& table)
{
    // Only lines that end in a newline become rows, and the rule under the heading counts as one.
    // A cell left blank makes no cell at all, so a row without a note is simply shorter.
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    for (size_t end = table.find('\n'); end != std::string::npos; start = end + 1, end = table.find('\n', start)) {
        std::string line = table.substr(start, end - start);
        std::vector<std::string> cells;
        size_t at = line.find_first_not_of(' ');
        while (at != std::string::npos) {
            // A single blank stays inside its cell, which keeps names and notes of several words
            // whole. In "  a b   7" the first cell starts at 2 and its gap is at 5, giving "a b";
            // the next starts at 8 and gives "7".
            size_t gap = line.find("  ", at);
            cells.push_back(line.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
            // Blanks at the end of a line leave nothing to find, so the loop ends there without
            // adding an empty cell.
            at = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
        }
        rows.push_back(cells);
    }
    return rows;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// With --yes there is no question to answer, so the exit status of 1 comes from the files alone:
// one file that cannot go in is enough to hold back the three that could.
TEST(PackAdd, TwentyFilesForThreeEmptySlotsNameEveryProblemAndWriteNothing)
{
    PackFolder f;
    std::set<std::string> before = FolderNames(f.folder.path);
    RunResult run = RunSorvane(f.Args({"add", f.save, "--yes"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    for (size_t i = 0; i < f.pack.paths.size(); i++) {
        bool fits = i == 0 || i == 2 || i == 6;
        // The colon after the path counts only the line that is about this file. A path named
        // inside another file's reason is followed by a comma and does not count.
        EXPECT_EQ(Count(run.err, "sorvane: " + f.pack.paths[i] + ": "), fits ? 0u : 1u) << f.pack.paths[i] << run.err;
    }
    const std::string& p = f.pack.paths[0];
    // One line for each kind of problem: a copy of an earlier file, a wrong size, a number shared
    // by two different files, and a file with nothing wrong that comes after the three empty slots
    // are used up. A clash is told from the earlier file too, hence "given after it".
    for (const std::string& line :
         {"sorvane: " + f.pack.paths[1] + ": ErrorCode 0x04000004: Two or more of the quest files have the same quest "
              "number. (the same bytes as " + p + ", given before it)\n",
          "sorvane: " + f.pack.paths[3] + ": ErrorCode 0x00000D00: The file is not the right size. (26,000 bytes; a "
              "quest file has 26,640)\n",
          "sorvane: " + f.pack.paths[7] + ": ErrorCode 0x04000004: Two or more of the quest files have the same quest "
              "number. (quest 3108 is also the number of " + f.pack.paths[8] + ", given after it)\n",
          "sorvane: " + f.pack.paths[19] + ": no empty slot is left for quest 3120 more\n"})
        EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
    const std::string summary = "sorvane: 20 quest files, 3 empty slots, 3 can go in; nothing written (give --skip to "
                                "write those and skip the rest)\n";
    // The sizes are unsigned: were the output shorter than the summary, the subtraction below
    // would wrap round and substr would throw instead of the test failing with a message.
    ASSERT_GE(run.err.size(), summary.size());
    EXPECT_EQ(run.err.substr(run.err.size() - summary.size()), summary) << "the count comes last";
    EXPECT_EQ(FileBytes(f.save), f.image);
    EXPECT_EQ(FolderNames(f.folder.path), before);
}

// The terminal output is read in two parts: from the first slot line to the prompt is what the
// user sees before deciding, and after the answer come the lines telling what was done.
TEST(PackAdd, SkipWritesTheThreeThatFitAfterOneQuestionNamingThemAndTheOthers)
{
    PackFolder f;
    RunResult run = RunSorvaneOnTerminal(f.Args({"add", f.save, "--skip"}), "y");
    EXPECT_EQ(run.status, 0) << run.out;
    size_t asked = run.out.find("Slot 2, now empty: quest 3101 氷海の見回り\n"
                                "Slot 3, now empty: quest 3102 Second Wind\n"
                                "Slot 5, now empty: quest 3103 third\n"
                                "\n"
                                "Skipped:\n");
    ASSERT_NE(asked, std::string::npos) << run.out;
    size_t answer = run.out.find("Add these quests? [y/N] y");
    ASSERT_NE(answer, std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "[y/N]"), 1u) << "one question";
    // Every file skipped is named in the question, with why.
    std::string question = run.out.substr(asked, answer - asked);
    for (size_t i = 0; i < f.pack.paths.size(); i++) {
        bool fits = i == 0 || i == 2 || i == 6;
        EXPECT_EQ(Count(question, "  " + f.pack.paths[i] + ": "), fits ? 0u : 1u) << f.pack.paths[i];
    }
    EXPECT_NE(question.find("  " + f.pack.paths[5] + ": ErrorCode 0x00000D00: The file is not the right size. (21 "
                            "bytes; a quest file has 26,640)\n"),
              std::string::npos)
        << question;

    // The expected save is built from the old image with just three slots replaced, so a change to
    // any byte outside them fails the comparison too.
    Bytes written = f.image;
    for (int i = 0; i < 3; i++) written = WithSlot(written, kFittingSlots[i], f.pack.bytes[(size_t)kFitting[i]]);
    EXPECT_EQ(FileBytes(f.save), written);
    EXPECT_EQ(FileBytes(f.save + ".bak"), f.image) << "one backup: the save as it was before the add";
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"pack", "save.bin", "save.bin.bak"}));
    // After the answer the outcome is told again file by file: the slot for one that went in, a
    // line starting with a small "skipped:" for one that did not.
    EXPECT_NE(run.out.find(f.pack.paths[6] + " (quest 3103 third) -> slot 5\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped: " + f.pack.paths[19] + ": no empty slot is left for quest 3120 more\n"),
              std::string::npos)
        << run.out;
}

TEST(PackAdd, SkipWithNothingThatFitsWritesNothing)
{
    PackFolder f;
    // One file is of the wrong size, the other holds quest 7, which slot 4 already has. Even with
    // --skip an add that can write nothing exits with 1, and the summary drops its hint to give
    // --skip.
    RunResult run = RunSorvane({"add", f.save, f.pack.paths[3], f.pack.paths[4], "--skip", "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("sorvane: 2 quest files, 3 empty slots, none can go in; nothing written\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(FileBytes(f.save), f.image);
    EXPECT_EQ(FolderNames(f.folder.path), (std::set<std::string>{"pack", "save.bin"}));
}

TEST(QuestsCommand, ListsAllTwentyWithNumberNameAndTheSlotThatHoldsEach)
{
    PackFolder f;
    std::string pack = f.folder.Path("pack");
    RunResult run = RunSorvane({"quests", pack, "--save", f.save});
    EXPECT_EQ(run.status, 1) << "two files are no quest files";
    for (size_t i = 0; i < f.pack.paths.size(); i++) {
        // Cuts off the folder and the separator after it. ProgramJoin then builds the path again
        // in the form the program prints for a file it found in a folder itself.
        std::string name = f.pack.paths[i].substr(pack.size() + 1);
        // Each file once; the first of a copy and the two of one number are named in a note again.
        EXPECT_EQ(Count(run.out + run.err, ProgramJoin(pack, name)), i == 0 || i == 7 || i == 8 ? 2u : 1u) << name;
    }
    // The two files that are no quest files have no row, so rows and pack indexes drift apart:
    // file 0 is row 2 after the heading and the rule, file 4 is row 5 as file 3 is left out, and
    // file 8 is row 8 as file 5 is too.
    auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 20u) << run.out; // the heading, its rule and eighteen quest files
    using Cells = std::vector<std::string>;
    EXPECT_EQ(rows[0], (Cells{"file", "number", "slot", "name", "note"}));
    // The copy right after its first; slot 4 holds quest 7, no slot the others.
    EXPECT_EQ(rows[2], (Cells{ProgramJoin(pack, "01-first.que"), "3101", "-", "氷海の見回り"}));
    EXPECT_EQ(rows[3], (Cells{ProgramJoin(pack, "02-first-copy.que"), "3101", "-", "氷海の見回り",
                              "same bytes as " + ProgramJoin(pack, "01-first.que")}));
    EXPECT_EQ(rows[5], (Cells{ProgramJoin(pack, "05-held.que"), "7", "4", "held"}));
    EXPECT_EQ(rows[8], (Cells{ProgramJoin(pack, "09-clash.que"), "3108", "-", "clash, edited",
                              "same number as " + ProgramJoin(pack, "08-clash.que") + ", other bytes"}));
    EXPECT_EQ(rows[19], (Cells{ProgramJoin(pack, "20-more.que"), "3120", "-", "more"}));
    EXPECT_EQ(run.err, "sorvane: " + ProgramJoin(pack, "04-broken.que") +
                           ": not a quest file (26,000 bytes; a quest file has 26,640)\nsorvane: " +
                           ProgramJoin(pack, "06-readme.que") + ": not a quest file (21 bytes; a quest file has 26,640)\n");
    EXPECT_EQ(FileBytes(f.save), f.image);

    // In JSON the two broken files are entries like the others, so an entry's index is the file's
    // index in the pack. Stderr stays empty, but the exit status is still 1.
    RunResult json = RunSorvane({"quests", pack, "--save", f.save, "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    nlohmann::json listed = nlohmann::json::parse(json.out);
    ASSERT_EQ(listed.size(), 20u);
    // Only the first nine verdicts differ. Files 0, 2 and 6 take the three empty slots, so from
    // index 9 on each file is "no-room", and the condition below keeps the index inside this
    // array.
    const char* verdicts[] = {"goes-in", "same-bytes", "goes-in", "not-quest", "in-save", "not-quest", "goes-in",
                              "same-number", "same-number"};
    for (size_t i = 0; i < listed.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i]["verdict"], i < 9 ? verdicts[i] : "no-room");
        EXPECT_EQ(listed[i]["file"], ProgramJoin(pack, f.pack.paths[i].substr(pack.size() + 1)));
    }
    // The slot means two things: for "in-save" the one that already holds the quest, for "goes-in"
    // the one the file would be written to, here 5 for the third file that fits.
    EXPECT_EQ(listed[4]["slot"], 4);
    EXPECT_EQ(listed[1]["other"], ProgramJoin(pack, "01-first.que"));
    EXPECT_EQ(listed[3]["number"], nullptr);
    EXPECT_EQ(listed[3]["size"], 26000);
    EXPECT_EQ(listed[6]["slot"], 5);
}

TEST(QuestsCommand, FoldersInsideOnlyWithRecursiveAndAnyCaseOfTheEnding)
{
    TempFolder folder;
    std::string top = folder.Path("quests"), below = JoinPath(top, "more");
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(below.c_str(), 0755), 0);
    WriteFileBytes(JoinPath(top, "a.que"), PatternQuest(1, 11, "a"));
    WriteFileBytes(JoinPath(top, "B.QUE"), PatternQuest(2, 12, "b"));
    WriteFileBytes(JoinPath(top, "notes.txt"), Bytes(3, 1));
    WriteFileBytes(JoinPath(below, "c.que"), PatternQuest(3, 13, "c"));
    const std::string a = ProgramJoin(top, "a.que"), b = ProgramJoin(top, "B.QUE"),
                      c = ProgramJoin(ProgramJoin(top, "more"), "c.que");
    // Without --save the table has no slot column, and with nothing to remark on no note column.
    // The text file is passed over without an error, so the status is 0.
    RunResult flat = RunSorvane({"quests", top});
    EXPECT_EQ(flat.status, 0) << flat.err;
    using Cells = std::vector<std::string>;
    auto rows = Rows(flat.out);
    ASSERT_EQ(rows.size(), 4u) << flat.out;
    EXPECT_EQ(rows[0], (Cells{"file", "number", "name"}));
    // B.QUE comes before a.que although its number is higher: the rows follow the names, with a
    // capital B (0x42) before a small a (0x61).
    EXPECT_EQ(rows[2], (Cells{b, "12", "b"}));
    EXPECT_EQ(rows[3], (Cells{a, "11", "a"}));
    RunResult deep = RunSorvane({"quests", "-r", top});
    EXPECT_EQ(deep.status, 0) << deep.err;
    rows = Rows(deep.out);
    ASSERT_EQ(rows.size(), 5u) << deep.out;
    EXPECT_EQ(rows[4], (Cells{c, "13", "c"}));

    // A folder that does not exist and one that holds no quest file both exit with 1; only the
    // second has its message checked word for word.
    RunResult none = RunSorvane({"quests", below + "-none"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    std::string empty = folder.Path("empty");
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    RunResult nothing = RunSorvane({"quests", empty});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "sorvane: no quest file (.que) found\n");
}

TEST(SwapCommand, SwapsTheTwoSlotsInOneWrite)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kFullSlots);
    WriteFileBytes(save, image);
    RunResult run = RunSorvane({"swap", save, "2", "5", "-y"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "slot 2 (quest 2202 二番目) <-> slot 5 (quest 5505 five)\nbackup: " + save + ".bak\n");
    // Both slot images are taken from the untouched image, so the order of the two WithSlot calls
    // does not matter. The backup must equal that same image: a swap done as two writes, each with
    // its backup, would leave the half-swapped save there.
    EXPECT_EQ(FileBytes(save), WithSlot(WithSlot(image, 2, SlotImage(image, 5)), 5, SlotImage(image, 2)));
    EXPECT_EQ(FileBytes(save + ".bak"), image);
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin", "save.bin.bak"}));
}

TEST(MoveCommand, AskedOnceNamingBothSlotsThenMoved)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    RunResult run = RunSorvaneOnTerminal({"move", save, "6", "2", "--no-backup"}, "y");
    EXPECT_EQ(run.status, 0) << run.out;
    // The bytes EF BF BD are U+FFFD, the replacement character, in UTF-8, and the doubled
    // backslash before them is a single one in the name.
    EXPECT_NE(run.out.find("Slot 6: quest 4242 say \"hi\"\\\xEF\xBF\xBD, becomes (empty)\n"
                           "Slot 2: (empty), becomes quest 4242 say \"hi\"\\\xEF\xBF\xBD\n"
                           "\n"
                           "Move the quest from slot 6 to slot 2? [y/N] y"),
              std::string::npos)
        << run.out;
    // A move exchanges the two whole slots: slot 6 receives the bytes that the empty slot 2 had,
    // not a freshly blanked slot.
    EXPECT_EQ(FileBytes(save), WithSlot(WithSlot(image, 2, SlotImage(image, 6)), 6, SlotImage(image, 2)));
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin"}));
}

// These refusals depend on what the slots hold and exit with 1, unlike a slot number out of range,
// which is a usage error with status 2. The -y rules out a refusal for want of an answer.
TEST(MoveCommand, RefusalsSayWhyAndWriteNothing)
{
    const struct {
        std::vector<std::string> args; // @save: the save's path
        std::string err;
    } cases[] = {
        {{"move", "@save", "1", "4", "-y"},
         "sorvane: slot 4 holds quest 7 Crème brûlée; nothing moved (to exchange the two, run: @program swap @save 1 "
         "4)\n"},
        {{"move", "@save", "2", "1", "-y"}, "sorvane: slot 2 is empty (quest number 0); nothing moved\n"},
        {{"swap", "@save", "5", "2", "-y"}, "sorvane: slots 5 and 2 are both empty; nothing swapped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        // A new save for each case, so that a command that wrote by mistake cannot change what the
        // next one finds.
        StandardSave s;
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(arg == "@save" ? s.save : arg);
        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, FilledIn(c.err, {{"@program", CliProgram()}, {"@save", s.save}}));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FileBytes(s.save), s.image);
        EXPECT_EQ(FolderNames(s.folder.path), (std::set<std::string>{"save.bin"}));
    }
}

} // namespace
