// What the command line prints is checked to the end: a failed write of stdout is an error.
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// /dev/full takes no byte: every write to it fails with "no space".
TEST(OutputErrors, AFullDiskForStdoutIsAFailure)
{
    TempFolder folder;
    std::string save = folder.Path("save.bin");
    std::string quest = folder.Path("q.que");
    WriteFileBytes(save, MakeSave(kStandardSlots));
    WriteFileBytes(quest, PatternQuest(1, 300, "x"));
    const std::vector<std::string> cases[] = {
        {"list", save}, {"list", save, "--json"}, {"info", quest}, {"--help"}, {"help", "export"}, {"--version"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0]);
        RunResult run = RunSorvaneWithStdout(args, "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("sorvane: the output cannot be written (", 0), 0u) << run.err;
    }
}

} // namespace
