// Every refusal: its exit status, its one stderr line, and the save file (and quest file) left as they were.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace {

// A folder path of over 1,000 bytes in the test's folder, in names a file system takes.
std::string Deep(const TempFolder& folder)
{
    // Appends five names of 200 letters each, from 'd' to 'h', so the result is 5 x 200 letters
    // plus the separators on top of the test folder's own path. The folders are only named here,
    // not created. The length comes from several names because file systems commonly cap a single
    // name at 255 bytes.
    std::string path = folder.path;
    for (char c = 'd'; c <= 'h'; c++) path = ProgramJoin(path, std::string(200, c));
    return path;
}

// Placeholders in a case's arguments and texts, filled per case.
std::string Fill(std::string text, const TempFolder& folder, const char* questName = "in.que")
{
    // Entries are applied from top to bottom, so a longer placeholder must stand before its own
    // prefix: "@deep@/" before "@deep", and "@dir@/" before "@dir". With "@dir" first,
    // "@dir@/slot4" would turn into the folder's path followed by a stray "@/slot4". An argument
    // such as "@dir/none.que" has no second "@", so it passes over the first form and takes the
    // plain one.
    const std::pair<std::string, std::string> names[] = {
        {"@save", folder.Path("save.bin")},
        {"@quest", folder.Path(questName)},
        {"@long", folder.Path(std::string(300, 'q') + ".que")},
        {"@deep@/", ProgramJoin(Deep(folder), "")},
        {"@deep", Deep(folder)},
        {"@dir@/", ProgramJoin(folder.path, "")},  // the folder as the program joins a name to it
        {"@dir", folder.path},
        {"@nosuch", ReasonText(kReasonNoSuchFile)},
        {"@nomatch", UnderWine() ? "no file matches this name" : ReasonText(kReasonNoSuchFile)},
        {"@nopath", ReasonText(kReasonNoSuchFolder)},
        {"@encrypted", EncryptedSaveHint()},
        {"@program", CliProgram()},
    };
    // After a replacement the search resumes at the start of the inserted text, so a value must
    // not contain its own placeholder or the inner loop would not end. Inserted text is also
    // scanned for the placeholders further down the table.
    for (const auto& name : names)
        for (size_t at = text.find(name.first); at != std::string::npos; at = text.find(name.first, at))
            text.replace(at, name.first.size(), name.second);
    // Text without a placeholder comes back unchanged, so arguments such as "list" or "--yes" can
    // go through the same call.
    return text;
}

// One run of the program that must end with status 1. Cases are written as positional
// initializers, so one that sets a later field must also spell out those before it: a case with a
// quest file has to give kSaveFileSize first even though that is the default.
struct Refusal {
    const char* what;
    // Arguments after the program's name, with placeholders that Fill resolves only once the
    // case's temporary folder exists.
    std::vector<std::string> args;
    std::string err;  // the whole of stderr
    // Size of the save.bin that is written for the case. A size other than the default makes the
    // save itself the reason for the refusal.
    size_t saveSize = kSaveFileSize;
    // The emptiness also sets the number of folder entries expected after the run, so a case
    // cannot ask for a quest file of zero bytes.
    Bytes quest = {};  // written to @quest unless empty
    // Name of the quest file inside the test folder, which "@quest" resolves to. A case changes it
    // to put the file where an export would write.
    const char* questName = "in.que";
};

// Builds a fresh folder with a save and perhaps a quest file, runs the command, then compares
// status, both output streams and the folder with what was there before. As the folder is new for
// each call, cases can't affect one another and their order doesn't matter.
void ExpectRefused(const Refusal& c)
{
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path(c.questName);
    Bytes image = MakeSave(kStandardSlots, c.saveSize);
    WriteFileBytes(save, image);
    if (!c.quest.empty()) WriteFileBytes(quest, c.quest);

    std::vector<std::string> args;
    // The arguments and the expected text are filled from the same folder and quest name, so the
    // paths in the error line match the ones the program was given.
    for (const std::string& arg : c.args) args.push_back(Fill(arg, folder, c.questName));
    RunResult run = RunSorvane(args);
    EXPECT_EQ(run.status, 1);
    // Compares the whole stream, so an additional warning or a second line fails the case as much
    // as a wrong reason does.
    EXPECT_EQ(run.err, Fill(c.err, folder, c.questName));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileBytes(save), image);
    // Without a quest file in the case this compares against empty bytes, so it also catches a run
    // that leaves content under the quest's name.
    EXPECT_EQ(FileBytes(quest), c.quest);
    int entries = 0;
    // Adds 1 for an entry that exists and 0 for a link whose target is gone. A partly written
    // export, a backup or a leftover temporary file raises the sum above the expected 1 or 2.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) entries += entry.exists();
    EXPECT_EQ(entries, c.quest.empty() ? 1 : 2);  // nothing new beside the save and quest files
}

// Quest number 300 is held by no slot of the standard save, whose slots 1, 3, 4 and 6 hold 105,
// 60000, 7 and 4242 while 2 and 5 are empty. Importing it into slot 2 therefore meets no
// duplicate, and a refusal must come from whatever else the case sets up.
const Bytes kNewQuest = PatternQuest(1, 300, "新しいクエスト");

// Each error line names the file and says why, in English, after the window's code and sentence.
TEST(Refusals, SaveFileThatTheOpenRefuses)
{
    // The size message is split around the one part that varies. For a save one byte short,
    // wrongSize + "462,847" + sizes gives "... not the right size. (462,847 bytes; a save file has
    // 462,848, encrypted save data 462,864)".
    const std::string wrongSize = ": ErrorCode 0x00000300: The file is not the right size. (";
    const std::string sizes = " bytes; a save file has 462,848, encrypted save data 462,864)\n";
    // The import, export and clear cases carry otherwise valid arguments, with --yes where a
    // question would come, so the save's size is the only thing left to refuse. Encrypted data is
    // told by its exact size, 16 bytes more than a plain save; one byte more is just a wrong size.
    // In the swapped case the 26,640 bytes given as the save are recognised as a quest file's
    // size, and the message says so.
    const Refusal cases[] = {
        {"missing save", {"list", "@dir/missing.bin"},
         "sorvane: @dir/missing.bin: ErrorCode 0x00000100: The save file cannot be opened. (@nosuch)\n"},
        {"save path over 259 bytes", {"list", "@long"},
         "sorvane: @long: ErrorCode 0x00000100: The save file cannot be opened. (the path is longer than 259 bytes)\n"},
        {"a wildcard that matches no save file", {"list", "@dir/none*.bin"},
         "sorvane: @dir/none*.bin: ErrorCode 0x00000100: The save file cannot be opened. (@nomatch)\n"},
        {"a folder as save", {"list", "@dir"},
         "sorvane: @dir: ErrorCode 0x00000100: The save file cannot be opened. (a folder, not a file)\n"},
        {"encrypted save", {"list", "@save"},
         "sorvane: @save: ErrorCode 0x00000200: Encrypted save data is not supported. (462,864 bytes, the "
         "size of encrypted save data)@encrypted\n",
         kEncryptedSaveSize},
        {"one byte short", {"list", "@save"}, "sorvane: @save" + wrongSize + "462,847" + sizes, kSaveFileSize - 1},
        {"one byte long", {"list", "@save"}, "sorvane: @save" + wrongSize + "462,849" + sizes, kSaveFileSize + 1},
        {"import tests the save first", {"import", "@save", "2", "@quest", "--yes"},
         "sorvane: @save: ErrorCode 0x00000200: Encrypted save data is not supported. (462,864 bytes, the "
         "size of encrypted save data)@encrypted\n",
         kEncryptedSaveSize, kNewQuest},
        {"export tests the save first", {"export", "@save", "1", "@dir/out.que"},
         "sorvane: @save" + wrongSize + "462,847" + sizes, kSaveFileSize - 1},
        {"clear tests the save first", {"clear", "@save", "1", "--yes"}, "sorvane: @save" + wrongSize + "0" + sizes, 0},
        {"save and quest file swapped", {"import", "@quest", "1", "@save", "--yes"},
         "sorvane: @quest" + wrongSize + "26,640 bytes, the size of a quest file; a save file has 462,848)\n",
         kSaveFileSize, kNewQuest},
    };
    for (const Refusal& c : cases) ExpectRefused(c);
}

// Reading /dev/null yields no bytes, so a program that went by content alone would report a wrong
// size of 0 with code 0x00000300. The expected 0x00000100 shows that the kind of file is tested
// first.
TEST(Refusals, ADeviceIsNoSaveFile)
{
    if (UnderWine()) GTEST_SKIP() << "a POSIX device file";
    RunResult run = RunSorvane({"list", "/dev/null"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sorvane: /dev/null: ErrorCode 0x00000100: The save file cannot be opened. (not a regular file: a device)\n");
}

// A save or quest file that is no regular file (a FIFO that no program writes, a link to a device that never ends)
// is refused at once with a reason that says what it is, before anything is read from it.
TEST(Refusals, SaveAndQuestFilesThatAreNoRegularFiles)
{
    if (UnderWine()) GTEST_SKIP() << "POSIX special files";
    TempFolder folder;
    std::string save = folder.Path("save.bin"), fifo = folder.Path("fifo"), zero = folder.Path("zero");
    Bytes bytes = MakeSave(kStandardSlots);
    WriteFileBytes(save, bytes);
    // Opening a FIFO for reading normally blocks until some program opens it for writing, and none
    // does here. ASSERT ends the test if the file can't be made, since the cases below would then
    // check something else.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The program must look at the link's target: the expected reason is "a device", not a link.
    // /dev/zero has no end, so reading it to the end would never finish.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    // The same kind of file gives a different code by the role it plays: 0x00000100 where a save
    // is expected, 0x00000C00 where a quest file is. The reason in brackets is shared.
    const std::string saveRefused = ": ErrorCode 0x00000100: The save file cannot be opened. (not a regular file: ";
    const std::string questRefused = ": ErrorCode 0x00000C00: The quest file cannot be opened. (not a regular file: ";
    // The paths are known by now, so they go in directly without placeholders. ExpectRefused
    // doesn't fit here, as it makes its own folder and expects only the save and quest file in it.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"list", fifo}, "sorvane: " + fifo + saveRefused + "a FIFO)\n"},
        {{"list", zero}, "sorvane: " + zero + saveRefused + "a device)\n"},
        {{"import", save, "2", fifo, "--yes"}, "sorvane: " + fifo + questRefused + "a FIFO)\n"},
        {{"import", save, "2", zero, "--yes"}, "sorvane: " + zero + questRefused + "a device)\n"},
        {{"add", save, fifo, "--yes"}, "sorvane: " + fifo + questRefused + "a FIFO)\n"},
        {{"info", zero}, "sorvane: " + zero + questRefused + "a device)\n"},
    };
    for (const auto& c : cases) {
        // Picks out the special file for the trace. With more than two arguments it is the one
        // before the final --yes: "import save 2 fifo --yes" has five, so index 3. With two, as in
        // "list fifo", it is index 1.
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() > 2 ? c.args.size() - 2 : 1]);
        // A plain run could hang the whole suite if the program did open the FIFO or read the
        // endless device, so this variant stops it and reports -1.
        RunResult run = RunSorvaneStoppedIfStuck(c.args);
        EXPECT_EQ(run.status, 1) << "a status of -1: the command did not end, and was stopped";
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(FileBytes(save) == bytes);
        // The exact set of names shows that no backup or temporary file was left, and that the
        // FIFO and the link are still there.
        EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"fifo", "save.bin", "zero"}));
    }
}

// Slots 2 and 5, the targets here, are empty, so no refusal comes from overwriting. For a
// duplicate number the error names the save file, not the quest file, because the clash lies
// there: quest 60000 meant for slot 5 is already in slot 3, and the message gives the command that
// would replace slot 3. The path that is too long is refused with a plain sentence and no
// ErrorCode.
TEST(Refusals, ImportOfAQuestFileThatTheCoreRefuses)
{
    const Refusal cases[] = {
        {"missing quest file", {"import", "@save", "2", "@dir/none.que", "--yes"},
         "sorvane: @dir/none.que: ErrorCode 0x00000C00: The quest file cannot be opened. (@nosuch)\n"},
        {"a wildcard that matches no quest file", {"import", "@save", "2", "@dir/none?.que", "--yes"},
         "sorvane: @dir/none?.que: ErrorCode 0x00000C00: The quest file cannot be opened. (@nomatch)\n"},
        {"a folder as quest file", {"import", "@save", "2", "@dir", "--yes"},
         "sorvane: @dir: ErrorCode 0x00000C00: The quest file cannot be opened. (a folder, not a file)\n"},
        {"quest file one byte short", {"import", "@save", "2", "@quest", "--yes"},
         "sorvane: @quest: ErrorCode 0x00000D00: The file is not the right size. (26,639 bytes; a quest file has 26,640)\n",
         kSaveFileSize, PatternQuest(1, 300, "x", kQuestFileSize - 1)},
        {"quest file one byte long", {"import", "@save", "2", "@quest", "--yes"},
         "sorvane: @quest: ErrorCode 0x00000D00: The file is not the right size. (26,641 bytes; a quest file has 26,640)\n",
         kSaveFileSize, PatternQuest(1, 300, "x", kQuestFileSize + 1)},
        {"the save file as quest file", {"import", "@save", "2", "@save", "--yes"},
         "sorvane: @save: ErrorCode 0x00000D00: The file is not the right size. (462,848 bytes, the size of a save file; a "
         "quest file has 26,640)\n"},
        {"number held by slot 3", {"import", "@save", "5", "@quest", "--yes"},
         "sorvane: @save: ErrorCode 0x02000000: The quest number is the same as slot 3's. (slot 3 already holds quest "
         "60000); to replace slot 3 instead, run: @program import @save 3 @quest\n",
         kSaveFileSize,
         PatternQuest(1, 60000, "x")},
        {"number held by slot 6", {"import", "@save", "2", "@quest", "--yes"},
         "sorvane: @save: ErrorCode 0x02000000: The quest number is the same as slot 6's. (slot 6 already holds quest "
         "4242); to replace slot 6 instead, run: @program import @save 6 @quest\n",
         kSaveFileSize,
         PatternQuest(1, 4242, "x")},
        // The core's refusal, as every front end's: the duplicate of the first other empty slot (here 2).
        {"quest number 0", {"import", "@save", "5", "@quest", "--yes"},
         "sorvane: @quest: ErrorCode 0x02000000: Quest number 0 marks an empty slot, so this quest cannot be written. (quest number 0 marks an empty "
         "slot)\n",
         kSaveFileSize, PatternQuest(1, 0, "x")},
        {"quest path over 259 bytes", {"import", "@save", "2", "@long", "--yes"},
         "sorvane: @long: the quest file path is longer than 259 bytes\n"},
    };
    for (const Refusal& c : cases) ExpectRefused(c);
}

// The program runs here with a stdin that is no terminal. Both commands would otherwise succeed,
// since quest 300 fits empty slot 2 and slot 1 is filled, so the missing --yes is the only ground
// for refusal.
TEST(Refusals, NoQuestionWithoutATerminalUnlessYes)
{
    const Refusal cases[] = {
        {"import without --yes", {"import", "@save", "2", "@quest"},
         "sorvane: stdin is not a terminal to answer on; give --yes to write without asking\n", kSaveFileSize,
         kNewQuest},
        {"clear without --yes", {"clear", "@save", "1"},
         "sorvane: stdin is not a terminal to answer on; give --yes to write without asking\n"},
    };
    for (const Refusal& c : cases) ExpectRefused(c);
}

// Uses the two empty slots of the standard save. The clear is given --yes so that it isn't refused
// for want of a terminal, and the export's out.que must not appear, which the entry count in
// ExpectRefused checks.
TEST(Refusals, EmptySlotsAreNotExportedOrCleared)
{
    const Refusal cases[] = {
        {"export of empty slot 2", {"export", "@save", "2", "@dir/out.que"},
         "sorvane: slot 2 is empty (quest number 0); nothing exported\n"},
        {"clear of empty slot 5", {"clear", "@save", "5", "--yes"},
         "sorvane: slot 5 is empty (quest number 0); nothing cleared\n"},
    };
    for (const Refusal& c : cases) ExpectRefused(c);
}

// The spelling with "/./" shows that the save file is recognised as a file and not by comparing
// path strings. For --all, file names are built from slot, five-digit quest number and title, so
// slot 1 with quest 105 gives "slot1-q00105". In the last case only slot 4's name is taken, yet
// slots 1 and 3, which come before it, must not be written either; the entry count of 2 would
// catch them.
TEST(Refusals, ExportTargetsThatAreNotWritten)
{
    const Refusal cases[] = {
        // No --force could make these right, so they are refused the first time.
        {"the save file itself, without --force", {"export", "@save", "1", "@save"},
         "sorvane: @save is the save file itself; nothing exported\n"},
        {"the save file itself, with --force", {"export", "@save", "1", "@save", "--force"},
         "sorvane: @save is the save file itself; nothing exported\n"},
        {"the save file through another spelling", {"export", "@save", "1", "@dir/./save.bin", "--force"},
         "sorvane: @dir/./save.bin is the save file itself; nothing exported\n"},
        {"a folder", {"export", "@save", "1", "@dir"}, "sorvane: @dir is a folder, not a quest file; nothing exported\n"},
        {"a folder, with --force", {"export", "@save", "1", "@dir", "--force"},
         "sorvane: @dir is a folder, not a quest file; nothing exported\n"},
        {"an existing quest file", {"export", "@save", "1", "@quest"},
         "sorvane: @quest exists; give --force to replace it\n", kSaveFileSize, kNewQuest},
        {"a folder that does not exist", {"export", "@save", "1", "@dir/none/out.que"},
         "sorvane: @dir/none/out.que: ErrorCode 0x00001200: The quest file cannot be opened. (@nopath)\n"},
        {"quest path over 259 bytes", {"export", "@save", "1", "@long"},
         "sorvane: @long: the quest file path is longer than 259 bytes\n"},
        // Named in full however long, and the reason after it kept.
        {"--all into a folder path of over 1,000 bytes", {"export", "@save", "--all", "@deep"},
         "sorvane: @deep@/slot1-q00105.que: the quest file path is longer than 259 bytes\n"},
        {"--all with one file in the way writes none", {"export", "@save", "--all", "@dir"},
         "sorvane: @dir@/slot4-q00007-Crème brûlée.que exists; give --force to replace it\n", kSaveFileSize, kNewQuest,
         "slot4-q00007-Crème brûlée.que"},
    };
    for (const Refusal& c : cases) ExpectRefused(c);
}

// Status 2 stands for a command line that makes no sense, as against 1 for a sensible one that was
// refused. Only the prefix of the message is checked here; the next test compares full texts.
TEST(UsageErrors, GiveStatusTwoAndTouchNothing)
{
    // Besides missing and surplus arguments, these cover options that belong to another command,
    // such as --force on import or --yes on export, and slot numbers that aren't written as one
    // plain digit: "01" and "1.0" are refused although both could be read as 1.
    const std::vector<std::string> cases[] = {
        {},
        {"frob", "@save"},
        {"--frob"},
        {"list"},
        {"list", "@save", "extra"},
        {"list", "@save", "--force"},
        {"export", "@save", "0", "@dir/out.que"},
        {"export", "@save", "7", "@dir/out.que"},
        {"export", "@save", "x", "@dir/out.que"},
        {"export", "@save", "1"},
        {"export", "@save"},
        {"export", "@save", "1", "@dir/out.que", "--all", "@dir"},
        {"import", "@save", "2"},
        {"import", "@save", "-1", "@quest", "--yes"},
        {"clear", "@save"},
        {"clear", "@save", "9", "--yes"},
        {"clear", "@save", "1", "--yes", "--frob"},
        {"export", "@save", "--all"},
        {"export", "@save", "1", "@dir/out.que", "--yes"},
        {"import", "@save", "1", "@quest", "--force"},
        {"import", "@save", "1", "-"},
        {"info", "-", "@quest", "-"},
        {"export", "@save", "--all", "-"},
        {"list", "@save", "-y"},
        {"info"},
        {"info", "@quest", "--force"},
        {"help", "frob"},
        {"help", "list", "extra"},
        {"--version", "extra"},
        {"export", "@save", "01", "@dir/out.que"},
        {"export", "@save", "1.0", "@dir/out.que"},
    };
    for (const std::vector<std::string>& c : cases) {
        // Only save.bin is created, so "@quest" names a file that doesn't exist. Wrong usage must
        // be found before that file is opened, or the run would end as a refusal with status 1.
        TempFolder folder;
        std::string trace;
        std::vector<std::string> args;
        for (const std::string& arg : c) {
            args.push_back(Fill(arg, folder));
            // The trace keeps the placeholders as written, so a failure shows the case as it
            // stands in the table and not a temporary path.
            trace += arg + " ";
        }
        SCOPED_TRACE(trace);
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(folder.Path("save.bin"), image);

        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 2);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // text begins with the prefix.
        EXPECT_EQ(run.err.rfind("sorvane: ", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FileBytes(folder.Path("save.bin")), image);
        // out.que is the target in the export cases. For the other commands the check holds
        // trivially.
        EXPECT_FALSE(FileExists(folder.Path("out.que")));
    }
}

// Wrong usage says what is wrong in the help's words, then the usage lines of the command and where to read on.
TEST(UsageErrors, SayWhatIsWrongAndShowTheUsage)
{
    // Only the usage lines carry the name that differs under Wine. The error line starts with
    // "sorvane: " on either system.
    const std::string program = UnderWine() ? "sorvane-cli" : "sorvane";
    // Shown when no command was recognised: none given, an unknown one, or an unknown option in
    // its place. Once the command is known, only its own lines follow the error. A change to a
    // command's syntax has to be made here and in that command's text below.
    const std::string allUsage =
        "Usage: " + program + " list SAVE [--json]\n"
        "  or:  " + program + " export SAVE SLOT QUEST.que [-f|--force]\n"
        "  or:  " + program + " export SAVE --all DIR [-f|--force]\n"
        "  or:  " + program + " import SAVE SLOT QUEST.que [-y|--yes] [--no-backup]\n"
        "  or:  " + program + " add SAVE QUEST.que... [-y|--yes] [--no-backup] [--skip]\n"
        "  or:  " + program + " clear SAVE SLOT [-y|--yes] [--no-backup]\n"
        "  or:  " + program + " restore SAVE [-y|--yes]\n"
        "  or:  " + program + " restore SAVE --from ID [-y|--yes]\n"
        "  or:  " + program + " info QUEST.que... [--json]\n"
        "  or:  " + program + " quests PATH... [--save SAVE] [-r|--recursive] [--json]\n"
        "  or:  " + program + " swap SAVE A B [-y|--yes] [--no-backup]\n"
        "  or:  " + program + " move SAVE FROM TO [-y|--yes] [--no-backup]\n"
        "  or:  " + program + " history SAVE [--json]\n"
        "  or:  " + program + " history SAVE --pin ID\n"
        "  or:  " + program + " history SAVE --unpin ID\n"
        "  or:  " + program + " diff SAVE OTHER [--json]\n"
        "  or:  " + program + " help [COMMAND]\n"
        "  or:  " + program + " --help | --version\n"
        "Run '" + program + " --help' for more information.\n";
    const std::string importUsage = "Usage: " + program + " import SAVE SLOT QUEST.que [-y|--yes] [--no-backup]\n"
                                    "Run '" + program + " help import' for more information.\n";
    const std::string addUsage = "Usage: " + program + " add SAVE QUEST.que... [-y|--yes] [--no-backup] [--skip]\n"
                                 "Run '" + program + " help add' for more information.\n";
    const std::string swapUsage = "Usage: " + program + " swap SAVE A B [-y|--yes] [--no-backup]\n"
                                  "Run '" + program + " help swap' for more information.\n";
    const std::string moveUsage = "Usage: " + program + " move SAVE FROM TO [-y|--yes] [--no-backup]\n"
                                  "Run '" + program + " help move' for more information.\n";
    const std::string questsUsage = "Usage: " + program + " quests PATH... [--save SAVE] [-r|--recursive] [--json]\n"
                                    "Run '" + program + " help quests' for more information.\n";
    const std::string restoreUsage = "Usage: " + program + " restore SAVE [-y|--yes]\n"
                                     "  or:  " + program + " restore SAVE --from ID [-y|--yes]\n"
                                     "Run '" + program + " help restore' for more information.\n";
    const std::string historyUsage = "Usage: " + program + " history SAVE [--json]\n"
                                     "  or:  " + program + " history SAVE --pin ID\n"
                                     "  or:  " + program + " history SAVE --unpin ID\n"
                                     "Run '" + program + " help history' for more information.\n";
    const std::string diffUsage = "Usage: " + program + " diff SAVE OTHER [--json]\n"
                                  "Run '" + program + " help diff' for more information.\n";
    // File names such as save.bin are passed as they are and never created, so these messages must
    // come from the command line alone. The missing parts are listed by name: "import" lacks SAVE,
    // SLOT and QUEST.que, "import save.bin" lacks SLOT and QUEST.que, and with a slot added only
    // QUEST.que. A "-1" in the slot's place is read as a bad SLOT, not as an unknown option, while
    // "-f" after the quest file is an unknown option.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "sorvane: a command is required\n" + allUsage},
        {{"--bogus"}, "sorvane: unknown option '--bogus'\n" + allUsage},
        {{"frob"}, "sorvane: no such command 'frob'\n" + allUsage},
        // The help of help would not say which topics there are.
        {{"help", "frob"}, "sorvane: help: no such command 'frob'\nThe commands are list, export, import, add, clear, "
                           "restore, info, quests, swap, move, history, diff and help.\nRun '" + program +
                           " --help' for more information.\n"},
        {{"import", "save.bin", "2"}, "sorvane: import: missing QUEST.que\n" + importUsage},
        {{"import", "save.bin"}, "sorvane: import: missing SLOT and QUEST.que\n" + importUsage},
        {{"import"}, "sorvane: import: missing SAVE, SLOT and QUEST.que\n" + importUsage},
        {{"import", "save.bin", "7", "q.que"}, "sorvane: import: SLOT is a number from 1 to 6, not '7'\n" + importUsage},
        {{"swap", "save.bin", "2", "2"}, "sorvane: swap: the same slot 2 twice: give two slots\n" + swapUsage},
        {{"swap", "save.bin", "2"}, "sorvane: swap: missing B\n" + swapUsage},
        {{"move", "save.bin", "0", "1"}, "sorvane: move: FROM is a slot number from 1 to 6, not '0'\n" + moveUsage},
        {{"move", "save.bin", "1", "7"}, "sorvane: move: TO is a slot number from 1 to 6, not '7'\n" + moveUsage},
        {{"quests"}, "sorvane: quests: missing PATH\n" + questsUsage},
        {{"quests", "dir", "--save"}, "sorvane: quests: --save needs the save file SAVE\n" + questsUsage},
        {{"import", "save.bin", "1", "q.que", "x"}, "sorvane: import: unexpected argument 'x'\n" + importUsage},
        {{"import", "save.bin", "-1", "q.que"}, "sorvane: import: SLOT is a number from 1 to 6, not '-1'\n" + importUsage},
        {{"import", "save.bin", "1", "q.que", "-f"}, "sorvane: import: unknown option '-f'\n" + importUsage},
        {{"add", "save.bin"}, "sorvane: add: missing QUEST.que\n" + addUsage},
        {{"add"}, "sorvane: add: missing SAVE and QUEST.que\n" + addUsage},
        {{"add", "save.bin", "a.que", "-f"}, "sorvane: add: unknown option '-f'\n" + addUsage},
        {{"add", "save.bin", "a.que", "-"},
         "sorvane: add: takes quest files, not stdin ('-'; write ./- for a file named '-')\n" + addUsage},
        {{"restore", "save.bin", "--from"}, "sorvane: restore: missing ID\n" + restoreUsage},
        {{"restore", "save.bin", "--from", "0"}, "sorvane: restore: ID is a number from 1, not '0'\n" + restoreUsage},
        {{"restore", "save.bin", "--from=2x"}, "sorvane: restore: ID is a number from 1, not '2x'\n" + restoreUsage},
        {{"history", "save.bin", "--pin", "1", "--unpin", "2"},
         "sorvane: history: --pin and --unpin go one at a time\n" + historyUsage},
        {{"history", "save.bin", "-y"}, "sorvane: history: unknown option '-y'\n" + historyUsage},
        {{"diff", "save.bin"}, "sorvane: diff: missing OTHER\n" + diffUsage},
        {{"diff", "a.bin", "b.bin", "c.bin"}, "sorvane: diff: unexpected argument 'c.bin'\n" + diffUsage},
        {{"export", "save.bin", "1", "q.que", "--all", "dir"},
         "sorvane: export: give either SLOT and QUEST.que, or --all DIR, not both\n"
         "Usage: " + program + " export SAVE SLOT QUEST.que [-f|--force]\n"
         "  or:  " + program + " export SAVE --all DIR [-f|--force]\n"
         "Run '" + program + " help export' for more information.\n"},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& arg : c.args) trace += arg + " ";
        SCOPED_TRACE(trace);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// The backup's name taken by a folder: the refusal names that folder, not the save file, and --no-backup writes.
TEST(Refusals, ABackupFolderIsNamed)
{
    // Both commands would write if the backup's name were free: slot 1 is filled, and quest 300 is
    // new to the save.
    const struct {
        std::vector<std::string> args;  // after the program's name; @save and @quest are filled
    } cases[] = {
        {{"clear", "@save", "1", "--yes"}},
        {{"import", "@save", "2", "@quest", "--yes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);
        WriteFileBytes(folder.Path("in.que"), kNewQuest);
        // The backup's name is the save's path with ".bak" added. A folder there can't be replaced
        // by a file as an older backup could.
        std::filesystem::create_directory(save + ".bak");
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(Fill(arg, folder));

        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sorvane: " + save + ".bak is a folder, so the save file as it was cannot be kept under "
                           "that name; nothing written (give --no-backup to write without keeping it)\n");
        EXPECT_EQ(FileBytes(save), image);

        // Runs the same command again on the same folder. That it now succeeds proves that the
        // name for the backup was the only obstacle.
        args.push_back("--no-backup");
        RunResult without = RunSorvane(args);
        EXPECT_EQ(without.status, 0) << without.err;
        EXPECT_NE(FileBytes(save), image);
        // The folder under the backup's name must survive the write, and nothing new may stand
        // beside it.
        EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"in.que", "save.bin", "save.bin.bak"}));
    }
}

// A save that is a link: the write keeps its backup beside the link's target, so a folder under that name refuses
// the write before the question, named as it is, and the link's own folder is left alone.
TEST(Refusals, ABackupFolderBesideALinksTargetIsNamed)
{
    if (UnderWine()) GTEST_SKIP() << "Wine shows the link as a file of its own, which Windows replaces as named";
    // One folder holds just the link and the other the real save, so the checks at the end can
    // tell in which of them something was written.
    TempFolder folder, elsewhere;
    std::string real = elsewhere.Path("real.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(real, image);
    std::string save = folder.Path("save.bin");
    std::filesystem::create_symlink(real, save);
    // The program reports the resolved path, so the expected one is resolved as well. Otherwise
    // the texts would differ on a system whose temporary folder is itself reached through a link.
    std::string backup = std::filesystem::canonical(real).string() + ".bak";
    std::filesystem::create_directory(backup);

    RunResult run = RunSorvane({"clear", save, "1", "--yes"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sorvane: " + backup +
                           " is a folder, so the save file as it was cannot be kept under that name; nothing written "
                           "(give --no-backup to write without keeping it)\n");
    EXPECT_EQ(FileBytes(real), image);
    // The folder of the link still holds the link alone, so no backup was tried there in place of
    // the blocked one.
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin"}));
    EXPECT_EQ(FolderNames(elsewhere.path), (std::set<std::string>{"real.bin", "real.bin.bak"}));
}

// In a folder that takes no new file every command still opens the save file (on Windows its lock is then a hold
// on the save file itself); with --yes the write is done in place and said so after it.
TEST(Refusals, InPlaceWithYesSaysSoAfterTheWrite)
{
    // The export below needs a folder that does accept a new file, hence the second one.
    TempFolder folder, elsewhere;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    // Must come after the save is written, since from here on the folder takes no new file. As the
    // guard is declared after the folders, it is destroyed before they are.
    NoNewFiles guard(folder.path);
    if (!guard.made) GTEST_SKIP() << "this system gives no folder that takes no new file";

    RunResult list = RunSorvane({"list", save});
    EXPECT_EQ(list.status, 0) << list.err;
    // Looks for slot 1's full row, with quest number and title, so an exit status of 0 with an
    // empty list would not pass.
    EXPECT_NE(list.out.find("   1     105  砂漠の決戦・第二幕\n"), std::string::npos) << list.out;
    RunResult exported = RunSorvane({"export", save, "1", elsewhere.Path("out.que")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(FileBytes(elsewhere.Path("out.que")), SlotImage(image, 1));

    RunResult run = RunSorvane({"clear", save, "1", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Unlike the refusals above, this line comes with status 0: the write was done, and stderr
    // only tells that the earlier contents weren't kept.
    EXPECT_EQ(run.err, "sorvane: " + save + ": no backup was kept: the folder takes no new file, so the slot was "
                       "written into the save file in place\n");
    EXPECT_EQ(run.out, "slot 1 cleared\n") << "no backup, so no line of one";
    EXPECT_NE(FileBytes(save), image);
    // No lock, temporary file or backup may remain beside the save.
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin"}));
}

}  // namespace
