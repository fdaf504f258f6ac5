// The versions the core keeps of a save, as a user meets them: import, clear, clear, then history lists three
// with the slots where each differs, restore --from puts one back (the save as it was becoming a version too),
// pins keep one, diff compares two saves; a history that cannot be written never stops a write.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

// Sets an environment variable for the runs in its scope (null: unset), and puts it back.
struct ScopedVariable {
    ScopedVariable(const char* name, const char* value) : name(name)
    {
        const char* was = getenv(name);
        had = was != nullptr;
        if (had) before = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (had)
            setenv(name, before.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool had;
    std::string before;
};

// One version as history lists it: its id, whether pinned, and the lines under it.
struct Listed {
    int id;
    bool pinned;
    std::vector<std::string> lines;
};

// The versions of a history run, in the order listed; the first line says where the history is.
std::vector<Listed> ParseHistory(const std::string& out, std::string* where)
{
    static const std::regex head(R"(^ *(\d+)  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d(  \(pinned\))?$)");
    std::vector<Listed> versions;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        std::smatch match;
        if (line.rfind("history: ", 0) == 0)
            *where = line.substr(9);
        else if (std::regex_match(line, match, head))
            versions.push_back(Listed{std::stoi(match[1]), match[2].matched, {}});
        else if (!versions.empty() && line.rfind("     ", 0) == 0)
            versions.back().lines.push_back(line.substr(5));
        else
            ADD_FAILURE() << "a line history should not print: " << line;
    }
    return versions;
}

class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        save = folder.Path("save.bin");
        start = MakeSave(kStandardSlots);
        WriteFileBytes(save, start);
        WriteFileBytes(folder.Path("in.que"), PatternQuest(3, 3300, "火山の番人"));
    }

    std::vector<Listed> RunHistory(std::string* where = nullptr)
    {
        RunResult run = RunSorvane({"history", save});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::string folderSaid;
        std::vector<Listed> versions = ParseHistory(run.out, &folderSaid);
        EXPECT_EQ(folderSaid.rfind(UnderWine() ? "" : history, 0), 0u) << folderSaid;
        if (where) *where = folderSaid;
        return versions;
    }

    // import into slot 2, clear slot 1, clear slot 4: the three writes of the example.
    void ImportClearClear()
    {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"import", save, "2", folder.Path("in.que"), "-y"},
                                                     std::vector<std::string>{"clear", save, "1", "-y"},
                                                     std::vector<std::string>{"clear", save, "4", "-y"}}) {
            RunResult run = RunSorvane(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
    }

    TempFolder folder;
    std::string history = folder.Path("history");
    ScopedVariable historyVariable{"SORVANE_HISTORY", history.c_str()};
    std::string save;
    Bytes start;
};

TEST_F(History, ImportClearClearThenBackToTheStart)
{
    ImportClearClear();
    std::vector<Listed> versions = RunHistory();
    ASSERT_EQ(versions.size(), 3u);
    const std::vector<std::vector<std::string>> differing = {
        {"slot 4: (empty) now, quest 7 Crème brûlée then"},
        {"slot 1: (empty) now, quest 105 砂漠の決戦・第二幕 then", "slot 4: (empty) now, quest 7 Crème brûlée then"},
        {"slot 1: (empty) now, quest 105 砂漠の決戦・第二幕 then", "slot 2: quest 3300 火山の番人 now, (empty) then",
         "slot 4: (empty) now, quest 7 Crème brûlée then"},
    };
    for (size_t i = 0; i < versions.size(); i++) {
        EXPECT_EQ(versions[i].id, (int)i + 1);
        EXPECT_FALSE(versions[i].pinned);
        EXPECT_EQ(versions[i].lines, differing[i]) << "version " << i + 1;
    }

    Bytes beforeRestore = FileBytes(save);
    RunResult restore = RunSorvane({"restore", save, "--from", "3", "-y"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(restore.err, "");
    EXPECT_TRUE(std::regex_match(restore.out, std::regex(std::regex_replace(save, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)") +
                                                          R"( restored from version 3 \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\)\nbackup: .*save\.bin\.bak\n)")))
        << restore.out;
    EXPECT_TRUE(FileBytes(save) == start) << "the save as it was before the first write";
    EXPECT_TRUE(FileBytes(save + ".bak") == beforeRestore) << "the save as it was before the restore";

    versions = RunHistory();
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_EQ(versions[0].lines,
              (std::vector<std::string>{"slot 1: quest 105 砂漠の決戦・第二幕 now, (empty) then",
                                        "slot 2: (empty) now, quest 3300 火山の番人 then",
                                        "slot 4: quest 7 Crème brûlée now, (empty) then"}))
        << "the save before the restore is the newest version";
    EXPECT_EQ(versions[3].lines, std::vector<std::string>{"the same slots as now"});
}

// The question names every slot that differs; No changes nothing; pins are listed and kept; an id that is not
// there is refused; diff names the slots that differ between the save and its backup.
TEST_F(History, QuestionPinsRefusalsAndDiff)
{
    ImportClearClear();
    const Bytes now = FileBytes(save);
    RunResult no = RunSorvaneOnTerminal({"restore", save, "--from", "2"}, "n");
    EXPECT_EQ(no.status, 1);
    EXPECT_NE(no.out.find("Slot 1: (empty), back to quest 105 砂漠の決戦・第二幕\n"
                          "Slot 4: (empty), back to quest 7 Crème brûlée\n\n"
                          "The save file as it is now will become the backup and the newest version.\n"
                          "Restore the save file to version 2 ("),
              std::string::npos)
        << no.out;
    EXPECT_TRUE(FileBytes(save) == now);
    EXPECT_EQ(RunHistory().size(), 3u) << "a No keeps no version";

    RunResult pin = RunSorvane({"history", save, "--pin", "2"});
    EXPECT_EQ(pin.status, 0) << pin.err;
    EXPECT_EQ(pin.out, "version 2 pinned: it is kept however many come after it\n");
    std::vector<Listed> versions = RunHistory();
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(std::vector<bool>({versions[0].pinned, versions[1].pinned, versions[2].pinned}),
              std::vector<bool>({false, true, false}));
    RunResult json = RunSorvane({"history", save, "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("{\"id\":2,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"pinned\":true"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"slots\":[{\"slot\":4,\"now\":{\"number\":0,\"name\":\"\"},\"then\":{\"number\":7,"
                            "\"name\":\"Crème brûlée\"}}]"),
              std::string::npos)
        << json.out;
    RunResult unpin = RunSorvane({"history", save, "--unpin=2"});
    EXPECT_EQ(unpin.out, "version 2 unpinned\n");

    const struct {
        std::vector<std::string> args;
        std::string err;
    } kRefused[] = {
        {{"restore", save, "--from", "4", "-y"}, "sorvane: there is no version 4: the history holds 3\n"},
        {{"history", save, "--pin", "9"}, "sorvane: there is no version 9: the history holds 3\n"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.args[0]);
        RunResult run = RunSorvane(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(FileBytes(save) == now);
    }
    EXPECT_EQ(RunHistory().size(), 3u);

    RunResult diff = RunSorvane({"diff", save, save + ".bak"});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.out, "slot 4: (empty) -> quest 7 Crème brûlée\n");
    RunResult diffJson = RunSorvane({"diff", save, save + ".bak", "--json"});
    EXPECT_EQ(diffJson.out, "[\n  {\"slot\":4,\"save\":{\"number\":0,\"name\":\"\"},\"other\":{\"number\":7,"
                            "\"name\":\"Crème brûlée\"}}\n]\n");
    RunResult same = RunSorvane({"diff", save, save});
    EXPECT_EQ(same.out, "the six slots are the same\n");
}

// A history that cannot be written (a file stands where its folder would be): every write still writes the save,
// with one line that no version was kept; "off" keeps none and says nothing.
TEST_F(History, AHistoryThatCannotBeWrittenNeverStopsAWrite)
{
    const struct {
        const char* what;
        bool blocked;
        const char* variable;
    } kCases[] = {{"a file in the history's place", true, nullptr}, {"versions off", false, "off"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(save, start);
        std::string blocker = folder.Path("blocker");
        WriteFileBytes(blocker, Bytes{'x'});
        ScopedVariable variable("SORVANE_HISTORY", c.variable ? c.variable : blocker.c_str());
        RunResult clear = RunSorvane({"clear", save, "1", "-y"});
        EXPECT_EQ(clear.status, 0) << clear.err;
        EXPECT_TRUE(FileBytes(save) == Cleared(start, 1));
        EXPECT_TRUE(FileBytes(save + ".bak") == start);
        if (c.blocked)
            EXPECT_EQ(clear.err.rfind("sorvane: " + save + ": the save file as it was could not be kept as a "
                                      "version in its history; it was written all the same (",
                                      0),
                      0u)
                << clear.err;
        else
            EXPECT_EQ(clear.err, "");
        EXPECT_TRUE(FileBytes(blocker) == Bytes{'x'});
        RunResult restore = RunSorvane({"restore", save, "-y"});
        EXPECT_EQ(restore.status, 0) << restore.err;
        EXPECT_TRUE(FileBytes(save) == start);
        EXPECT_EQ(restore.err.find("could not be kept as a version in its history") != std::string::npos, c.blocked)
            << restore.err;
        // Nothing is listed: "off" says so, and a history under a file is one that holds none (Windows) or cannot
        // be read (elsewhere, where the system tells a file from a missing folder on the way).
        RunResult listing = RunSorvane({"history", save});
        if (c.blocked)
            EXPECT_TRUE(listing.status == 1 || listing.out.find("no versions are kept yet") != std::string::npos)
                << listing.out << listing.err;
        else
            EXPECT_EQ(listing.err, "sorvane: no versions are kept: SORVANE_HISTORY is off\n");
        EXPECT_EQ(listing.out.find("  1  "), std::string::npos) << listing.out;
    }
}

// A save reached through a link is written where the link leads, and so is its history: one history whichever
// name the writes and the listing use.
TEST_F(History, ALinkAndItsTargetShareOneHistory)
{
    if (UnderWine()) GTEST_SKIP() << "links of the POSIX kind";
    std::string link = folder.Path("link.bin");
    ASSERT_EQ(symlink(save.c_str(), link.c_str()), 0);
    RunResult clear = RunSorvane({"clear", link, "1", "-y"});
    ASSERT_EQ(clear.status, 0) << clear.err;
    RunResult other = RunSorvane({"clear", save, "4", "-y"});
    ASSERT_EQ(other.status, 0) << other.err;
    std::string throughLink, direct;
    RunResult listed = RunSorvane({"history", link});
    std::vector<Listed> versions = ParseHistory(listed.out, &throughLink);
    EXPECT_EQ(versions.size(), 2u) << listed.out;
    EXPECT_EQ(RunHistory(&direct).size(), 2u);
    EXPECT_EQ(throughLink, direct);
}

// Without SORVANE_HISTORY the history is the user's: $XDG_STATE_HOME/sorvane/history, else under HOME.
TEST_F(History, TheUsersOwnFolderByDefault)
{
    if (UnderWine()) GTEST_SKIP() << "Windows' own folder is %LOCALAPPDATA%, which the Wine prefix sets";
    const struct {
        const char* what;
        bool state;
        std::string expected;
    } kCases[] = {{"HOME alone", false, ".local/state/sorvane/history"}, {"XDG_STATE_HOME", true, "state/sorvane/history"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        ScopedVariable off("SORVANE_HISTORY", nullptr);
        ScopedVariable homeVariable("HOME", home.path.c_str());
        std::string state = home.Path("state");
        ScopedVariable stateVariable("XDG_STATE_HOME", c.state ? state.c_str() : nullptr);
        WriteFileBytes(save, start);
        RunResult clear = RunSorvane({"clear", save, "1", "-y"});
        EXPECT_EQ(clear.status, 0) << clear.err;
        EXPECT_EQ(clear.err, "");
        std::string where;
        history = home.Path(c.expected);
        std::vector<Listed> versions = RunHistory(&where);
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(versions[0].lines, std::vector<std::string>{"slot 1: (empty) now, quest 105 砂漠の決戦・第二幕 then"});
        EXPECT_EQ(FolderNames(JoinPath(history, where.substr(history.size() + 1))).size(), 2u)
            << "the version and the path it is for";
    }
}

}  // namespace
