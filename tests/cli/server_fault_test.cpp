// sorvane-cli.exe against faults of the file system as Wine's server meets them: a server of the test's own, with
// tests/cli/server_faults.c preloaded, for a prefix that shares the session's drive C. A removal of the lock file
// that fails leaves none behind, and a folder that refuses new files is written in place at once, not after the
// waits for a brief hold.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// The build tree whose prefix the session's Wine runs use, as scripts/wine-run.sh finds it.
std::string SessionBuild()
{
    const char* build = getenv("SORVANE_WINE_BUILD");
    if (build && *build) return build;
    std::string dir = getenv("SORVANE_CLI_EXE");
    while (dir.size() > 1) {
        dir = dir.substr(0, dir.find_last_of('/'));
        struct stat info;
        if (stat((dir + "/CMakeCache.txt").c_str(), &info) == 0) return dir;
    }
    return "";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A wineserver of the test's own, the faults set in its environment, for a prefix whose drive C is the session's;
// the runs of the program go to it while it lives (SORVANE_WINE_BUILD for scripts/wine-run.sh).
struct FaultyServer {
    explicit FaultyServer(const std::map<std::string, std::string>& faults)
    {
        std::string session = SessionBuild() + "/wineprefix";
        prefix = build.Path("wineprefix");
        std::string make = "mkdir " + Quoted(prefix) + " && ln -s " + Quoted(session + "/drive_c") + " " +
                           Quoted(prefix + "/drive_c") + " && cp -a " + Quoted(session + "/dosdevices") + " " +
                           Quoted(session) + "/*.reg " + Quoted(session + "/.update-timestamp") + " " +
                           Quoted(session + "/.sorvane-settings") + " " + Quoted(prefix);
        std::string start = "env WINEPREFIX=" + Quoted(prefix) + " LD_PRELOAD=" + Quoted(SORVANE_SERVER_FAULTS);
        for (const auto& fault : faults) start += " " + fault.first + "=" + Quoted(fault.second);
        started = system(make.c_str()) == 0 && system((start + " wineserver -p").c_str()) == 0;
        const char* before = getenv("SORVANE_WINE_BUILD");
        hadBuild = before != nullptr;
        if (hadBuild) sessionBuild = before;
        setenv("SORVANE_WINE_BUILD", build.path.c_str(), 1);
    }
    ~FaultyServer()
    {
        if (hadBuild)
            setenv("SORVANE_WINE_BUILD", sessionBuild.c_str(), 1);
        else
            unsetenv("SORVANE_WINE_BUILD");
        if (system(("env WINEPREFIX=" + Quoted(prefix) + " wineserver -k").c_str()) != 0) {
            // already gone
        }
    }
    TempFolder build;
    std::string prefix;
    bool started = false;
    bool hadBuild = false;
    std::string sessionBuild;
};

// The lines the server's faults logged, one a line.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#define SKIP_UNLESS_WINE()                                                                                             \
    if (!UnderWine()) GTEST_SKIP() << "faults of Wine's server reach only sorvane-cli.exe"

// Whichever removal of the lock file fails (the system removes it as its holder closes it), an import that is done
// and a command that is refused under the lock both leave no lock file beside the save.
TEST(ServerFaults, ALockFileWhoseRemovalFailsIsGoneWhenTheCommandEnds)
{
    SKIP_UNLESS_WINE();
    const struct {
        const char* what;
        size_t saveSize;
        int status;
    } cases[] = {{"an import that is done", kSaveFileSize, 0}, {"a save of another size, refused", 1000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A run with none failed counts the removals; then each in turn fails.
        int removals = 0;
        for (int at = 0; at == 0 || at <= removals; at++) {
            SCOPED_TRACE("removal " + std::to_string(at));
            SaveAndQuest files(7, 777, "q");
            WriteFileBytes(files.save, MakeSave(kStandardSlots, c.saveSize));
            std::string log = files.folder.Path("server.log");
            std::map<std::string, std::string> faults = {{"SORVANE_SERVER_UNLINKS", "save.bin.lock"},
                                                         {"SORVANE_SERVER_LOG", log}};
            if (at) faults["SORVANE_SERVER_FAIL_UNLINK_AT"] = std::to_string(at);
            FaultyServer server(faults);
            ASSERT_TRUE(server.started);
            RunResult run = RunSorvane({"import", files.save, "2", files.quest, "-y"});
            EXPECT_EQ(run.status, c.status) << run.err;
            std::set<std::string> names = FolderNames(files.folder.path);
            names.erase("server.log");
            std::set<std::string> expected = {"save.bin", "in.que"};
            if (c.status == 0) expected.insert("save.bin.bak");
            EXPECT_EQ(names, expected);
            if (at == 0) removals = (int)LogLines(log).size();
            ASSERT_GT(removals, 0) << "the lock file was never removed: the fault cannot be placed";
        }
    }
}

// A folder that refuses every new file: an import is written into the save in place, and each fresh name is asked
// for at most twice (once more at once, so that one passing fault does not cost the backup), never through the
// waits for another program's brief hold.
TEST(ServerFaults, AFolderThatRefusesNewFilesIsWrittenInPlaceAtOnce)
{
    SKIP_UNLESS_WINE();
    SaveAndQuest files(7, 777, "q");
    TempFolder logs;
    std::string log = logs.Path("server.log");
    FaultyServer server({{"SORVANE_SERVER_NO_NEW_FILES", files.folder.path}, {"SORVANE_SERVER_LOG", log}});
    ASSERT_TRUE(server.started);
    RunResult run = RunSorvane({"import", files.save, "2", files.quest, "-y"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("no backup was kept: the folder takes no new file"), std::string::npos) << run.err;
    Bytes quest = FileBytes(files.quest);
    Bytes save = FileBytes(files.save);
    EXPECT_TRUE(std::equal(quest.begin(), quest.end(), save.begin() + SlotStart(2)));
    EXPECT_EQ(FolderNames(files.folder.path), (std::set<std::string>{"save.bin", "in.que"}));

    std::map<std::string, int> attempts;
    for (const std::string& line : LogLines(log))
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".tmp") == 0) attempts[line]++;
    ASSERT_FALSE(attempts.empty()) << "no new file was refused: the folder did not refuse";
    for (const auto& name : attempts) EXPECT_LE(name.second, 2) << name.first;
}

} // namespace
