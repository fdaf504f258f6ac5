// "-" as the quest file: export writes it to stdout, import and info read it from stdin, byte for byte (binary on
// Windows too: the pattern files hold 0x1A and CR LF), with the import's size test on what stdin gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes that a text mode would change or stop at (CR LF, a lone LF, Ctrl+Z), put at offset into bytes, past
// the quest number and name.
Bytes WithTextModeBytes(Bytes bytes, size_t offset)
{
    const unsigned char text[] = {'\r', '\n', 0x1A, '\n', '\r', 0x1A, 0x1A};
    std::copy(std::begin(text), std::end(text), bytes.begin() + offset);
    return bytes;
}

TEST(StandardStreams, ExportToStdoutWritesTheSlotBytesAndNoFile)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string out = folder.Path("stdout.bin");
    Bytes image = WithTextModeBytes(MakeSave(kStandardSlots), (size_t)SlotStart(3) + 0x400);
    WriteFileBytes(save, image);
    WriteFileBytes(out, {});
    bool dashBefore = FileExists("-");

    RunResult run = RunSorvaneWithStdout({"export", save, "3", "-"}, out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileBytes(out), SlotImage(image, 3));
    // What was exported goes to stderr, apart from the quest file's bytes.
    EXPECT_EQ(run.err, "slot 3 (quest 60000 사막의 결투) -> stdout\n");
    EXPECT_EQ(FileBytes(save), image);
    EXPECT_EQ(FolderNames(folder.path), (std::set<std::string>{"save.bin", "stdout.bin"}));
    EXPECT_EQ(FileExists("-"), dashBefore) << "a file named '-' was written";
}

// A path that only ends in "-" is a file of that name.
TEST(StandardStreams, DotSlashDashIsAFile)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);

    RunResult run = RunSorvane({"export", save, "1", folder.Path("-")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileBytes(folder.Path("-")), SlotImage(image, 1));
}

TEST(StandardStreams, ExportToATerminalIsRefused)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvaneOnTerminal({"export", save, "1", "-"}, "");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("sorvane: stdout is a terminal, which a quest file's bytes would garble: redirect it to a "
                           "file or a program, or give the quest file's name; nothing exported\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("-> stdout"), std::string::npos) << run.out;
}

// A quest file that did not get out whole is no export: exit 1, and no line that says it was exported.
TEST(StandardStreams, ExportToAFullStdoutFails)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    WriteFileBytes(save, MakeSave(kStandardSlots));

    RunResult run = RunSorvaneWithStdout({"export", save, "1", "-"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("sorvane: the output cannot be written (", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("-> stdout"), std::string::npos) << run.err;
}

TEST(StandardStreams, ImportFromStdinWritesTheSlot)
{
    SaveAndQuest files(2, 300, "新しいクエスト");
    auto& [folder, save, quest, image, questBytes] = files;
    questBytes = WithTextModeBytes(questBytes, 0x400);

    RunResult run = RunSorvaneWithInput({"import", save, "2", "-", "--yes"}, AsText(questBytes));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "stdin (quest 300 新しいクエスト) -> slot 2\nbackup: " + save + ".bak\n");
    EXPECT_EQ(FileBytes(save), WithSlot(image, 2, questBytes));
    EXPECT_EQ(FileBytes(save + ".bak"), image);
}

// What stdin gives is refused as a quest file of that size would be, and nothing is written.
TEST(StandardStreams, ImportFromStdinRefusals)
{
    const std::string wrongSize = "sorvane: stdin: ErrorCode 0x00000D00: The file is not the right size. (";
    const struct {
        const char* what;
        Bytes input;
        std::string err;
    } cases[] = {
        {"nothing", {}, wrongSize + "0 bytes; a quest file has 26,640)\n"},
        {"one byte short", PatternQuest(1, 300, "x", kQuestFileSize - 1),
         wrongSize + "26,639 bytes; a quest file has 26,640)\n"},
        {"one byte long", PatternQuest(1, 300, "x", kQuestFileSize + 1),
         wrongSize + "more than 26,640 bytes; a quest file has 26,640)\n"},
        {"a whole save file", MakeSave(kStandardSlots),
         wrongSize + "more than 26,640 bytes; a quest file has 26,640)\n"},
        {"quest number 0", PatternQuest(1, 0, "x"),
         "sorvane: stdin: ErrorCode 0x02000000: Quest number 0 marks an empty slot, so this quest cannot be written. (quest number 0 marks an empty slot)\n"},
        {"a number that slot 4 holds", PatternQuest(1, 7, "x"),
         "sorvane: @save: ErrorCode 0x02000000: The quest number is the same as slot 4's. (slot 4 already holds quest 7); to replace slot 4 "
         "instead, run: @program import @save 4 - --yes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandardSave s;
        RunResult run = RunSorvaneWithInput({"import", s.save, "2", "-", "--yes"}, AsText(c.input));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, FilledIn(c.err, {{"@save", s.save}, {"@program", CliProgram()}}));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FileBytes(s.save), s.image);
        EXPECT_EQ(FolderNames(s.folder.path), (std::set<std::string>{"save.bin"}));
    }
}

// However long the input, the size test reads one byte more than a quest file and no further.
TEST(StandardStreams, TheSizeTestReadsOneByteMoreAtMost)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    Bytes image = MakeSave(kStandardSlots);
    WriteFileBytes(save, image);
    WriteFileBytes(folder.Path("big.bin"), image);

    long readTo = -1;
    RunResult run = RunSorvaneWithStdin({"import", save, "2", "-", "--yes"}, folder.Path("big.bin"), &readTo);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("(more than 26,640 bytes; a quest file has 26,640)"), std::string::npos) << run.err;
    EXPECT_EQ(readTo, (long)kQuestFileSize + 1);
    EXPECT_EQ(FileBytes(save), image);
}

// The question would be answered on stdin, which holds the quest file: --yes is needed, and said so before
// anything is opened.
TEST(StandardStreams, ImportFromStdinNeedsYes)
{
    const std::string program = UnderWine() ? "sorvane-cli" : "sorvane";
    SaveAndQuest files(2, 300, "q");
    RunResult run = RunSorvaneWithInput({"import", files.save, "2", "-"}, AsText(files.questBytes));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "sorvane: import: with the quest file on stdin ('-') no answer can be typed there: give "
                       "--yes\nUsage: " +
                           program +
                           " import SAVE SLOT QUEST.que [-y|--yes] [--no-backup]\n"
                           "Run '" +
                           program + " help import' for more information.\n");
    EXPECT_EQ(FileBytes(files.save), files.image);
}

// A terminal on stdin holds no quest file: refused rather than waiting for bytes to be typed.
TEST(StandardStreams, ATerminalOnStdinIsNoQuestFile)
{
    const struct {
        std::vector<std::string> args; // after the program's name; @save is the save file
    } cases[] = {
        {{"import", "@save", "2", "-", "--yes"}},
        {{"info", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        Bytes image = MakeSave(kStandardSlots);
        WriteFileBytes(save, image);
        std::vector<std::string> args = c.args;
        std::replace(args.begin(), args.end(), std::string("@save"), save);

        RunResult run = RunSorvaneOnTerminal(args, "");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("sorvane: stdin is a terminal, which holds no quest file: redirect a quest file into "
                               "it, or give its name\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(FileBytes(save), image);
    }
}

TEST(StandardStreams, InfoReadsStdinBesideFiles)
{
    TempFolder folder;
    WriteFileBytes(folder.Path("a.que"), PatternQuest(1, 1001, "雪山の試練"));
    std::string fromStdin = AsText(PatternQuest(2, 42, "Crème brûlée"));

    RunResult table = RunSorvaneWithInput({"info", folder.Path("a.que"), "-"}, fromStdin);
    EXPECT_EQ(table.status, 0) << table.err;
    std::string file = folder.Path("a.que");
    std::string pad(file.size() - 1, ' ');
    EXPECT_EQ(table.out, "file" + std::string(file.size() - 4, ' ') + "  number  name\n" +
                             std::string(file.size(), '-') + "  ------  ------------\n" + file +
                             "    1001  雪山の試練\n-" + pad + "      42  Crème brûlée\n");

    RunResult json = RunSorvaneWithInput({"info", "-", "--json"}, fromStdin);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "[\n  {\"file\":\"-\",\"number\":42,\"name\":\"Crème brûlée\"}\n]\n");

    // Stdin that is no quest file gets its error line; the files are still shown.
    RunResult bad = RunSorvaneWithInput({"info", "-", folder.Path("a.que")}, "short");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "sorvane: stdin: ErrorCode 0x00000D00: The file is not the right size. (5 bytes; a quest file "
                       "has 26,640)\n");
    EXPECT_NE(bad.out.find(file + "    1001  雪山の試練\n"), std::string::npos) << bad.out;
}

TEST(StandardStreams, UsesThatCannotBeRight)
{
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"info", "-", "-"}, "sorvane: info: '-' (stdin) can be given only once\n"},
        {{"export", "save.bin", "--all", "-"},
         "sorvane: export: --all takes a folder, and '-' is none (write ./- for a folder of that name)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, c.firstLine.size()), c.firstLine) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
