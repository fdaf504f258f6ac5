// `sorvane info`: quest files' numbers and names without a save file, and the refusals of files it cannot show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

TEST(InfoCommand, TableWithTheFileInsteadOfTheSlot)
{
    TempFolder folder;
    std::string a = folder.Path("a.que");
    std::string b = folder.Path("bb.que");
    WriteFileBytes(a, PatternQuest(1, 105, "砂漠の決戦・第二幕"));
    WriteFileBytes(b, PatternQuest(2, 7, "Crème brûlée"));
    std::string empty = folder.Path("empty.que");
    WriteFileBytes(empty, PatternQuest(3, 0, ""));

    RunResult run = RunSorvane({"info", a, b, empty});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The file column is as wide as the longest path; the Japanese name is 9 characters but 18 columns.
    auto padded = [&](const std::string& file) { return file + std::string(empty.size() - file.size(), ' '); };
    EXPECT_EQ(run.out, padded("file") + "  number  name\n" + std::string(empty.size(), '-') +
                           "  ------  ------------------\n" + padded(a) + "     105  砂漠の決戦・第二幕\n" + padded(b) +
                           "       7  Crème brûlée\n" + empty + "       0\n");
}

TEST(InfoCommand, JsonHasFileNumberAndName)
{
    TempFolder folder;
    std::string a = folder.Path("a.que");
    std::string b = folder.Path("b クエスト.que"); // a name that Windows allows and code page 932 holds
    WriteFileBytes(a, PatternQuest(1, 60000, "사막의 결투"));
    WriteFileBytes(b, PatternQuest(2, 4242, "say \"hi\"\\\t"));

    RunResult run = RunSorvane({"info", a, b, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json files = nlohmann::json::parse(run.out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (nlohmann::json{{"file", a}, {"number", 60000}, {"name", "사막의 결투"}}));
    EXPECT_EQ(files[1], (nlohmann::json{{"file", b}, {"number", 4242}, {"name", "say \"hi\"\\\t"}}));
    EXPECT_NE(run.out.find("{\"file\":"), std::string::npos); // keys in the documented order
}

// A file that cannot be shown gets the import's line; the others are still shown, and the status says so.
TEST(InfoCommand, FilesItCannotReadAreReportedAndTheRestShown)
{
    TempFolder folder;
    std::string good = folder.Path("good.que");
    std::string shortFile = folder.Path("short.que");
    std::string missing = folder.Path("missing.que");
    WriteFileBytes(good, PatternQuest(1, 300, "新しいクエスト"));
    WriteFileBytes(shortFile, PatternQuest(2, 301, "x", kQuestFileSize - 1));

    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "table");
        std::vector<std::string> args = {"info", shortFile, good, missing, folder.path};
        if (json) args.push_back("--json");
        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "sorvane: " + shortFile +
                      ": ErrorCode 0x00000D00: The file is not the right size. (26,639 bytes; a quest file has 26,640)\n"
                      "sorvane: " +
                      missing + ": ErrorCode 0x00000C00: The quest file cannot be opened. (" +
                      ReasonText(kReasonNoSuchFile) + ")\n" + "sorvane: " + folder.path +
                      ": ErrorCode 0x00000C00: The quest file cannot be opened. (a folder, not a file)\n");
        if (json) {
            nlohmann::json files = nlohmann::json::parse(run.out);
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].at("number"), 300);
        } else {
            EXPECT_NE(run.out.find(good + "     300  新しいクエスト\n"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("short.que"), std::string::npos) << run.out;
        }
    }
}

TEST(InfoCommand, NoFileToShowGivesNoTable)
{
    TempFolder folder;
    RunResult run = RunSorvane({"info", folder.Path("none.que")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

// cmd hands a pattern to the program as it is; sorvane-cli expands it as Windows programs do. A POSIX shell has
// expanded it before sorvane starts.
TEST(InfoCommand, WindowsWildcardsAreExpandedInNameOrder)
{
    if (!UnderWine()) GTEST_SKIP() << "the shell expands wildcards outside Windows";
    TempFolder folder;
    WriteFileBytes(folder.Path("b.que"), PatternQuest(1, 2, "two"));
    WriteFileBytes(folder.Path("a.que"), PatternQuest(2, 1, "one"));
    WriteFileBytes(folder.Path("c.txt"), {1});

    RunResult run = RunSorvane({"info", folder.path + "\\*.que", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json files = nlohmann::json::parse(run.out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].at("file"), folder.path + "\\a.que");
    EXPECT_EQ(files[1].at("file"), folder.path + "\\b.que");

    RunResult none = RunSorvane({"info", folder.path + "\\*.bin"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find(folder.path + "\\*.bin: ErrorCode 0x00000C00"), std::string::npos) << none.err;
}

} // namespace
