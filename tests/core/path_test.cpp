// The one reading of paths: the folder and entry of a path, a name joined to a folder or put beside a file, and
// the file a link names, in POSIX's forms and in Windows' (drives, shares, the extended-length form) on every
// platform, and in the platform's own.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/path.h"

namespace
{

const char kPosix[] = "/";
const char kWindows[] = "\\/:";

struct SplitCase {
    const char* path;
    const char* folder; // FolderOfPath
    const char* entry;  // EntryOfPath
};

const SplitCase kPosixSplits[] = {
    {"save.bin", ".", "save.bin"},
    {"", ".", ""},
    {"/save.bin", "/", "save.bin"},
    {"/", "/", ""},
    {"d/save.bin", "d", "save.bin"},
    {"/home/d/save.bin", "/home/d", "save.bin"},
    {"d/e/", "d/e", ""},
    {"//save.bin", "//", "save.bin"},
    {"d//save.bin", "d//", "save.bin"},
    // ':' and '\\' are a name's own characters here.
    {"C:save.bin", ".", "C:save.bin"},
    {"d\\save.bin", ".", "d\\save.bin"},
    {"a:b/save.bin", "a:b", "save.bin"},
};

const SplitCase kWindowsSplits[] = {
    {"save.bin", ".", "save.bin"},
    {"C:\\save.bin", "C:\\", "save.bin"},
    {"C:/save.bin", "C:/", "save.bin"},
    {"C:save.bin", "C:", "save.bin"},
    {"C:\\d\\save.bin", "C:\\d", "save.bin"},
    {"C:/d/save.bin", "C:/d", "save.bin"},
    {"C:\\d/e\\save.bin", "C:\\d/e", "save.bin"},
    {"\\save.bin", "\\", "save.bin"},
    {"d\\e\\", "d\\e", ""},
    {"\\\\server\\share\\save.bin", "\\\\server\\share", "save.bin"},
    {"\\\\server\\share\\d\\save.bin", "\\\\server\\share\\d", "save.bin"},
    {"\\\\?\\C:\\save.bin", "\\\\?\\C:\\", "save.bin"},
    {"\\\\?\\C:\\d\\save.bin", "\\\\?\\C:\\d", "save.bin"},
    {"\\\\?\\UNC\\server\\share\\save.bin", "\\\\?\\UNC\\server\\share", "save.bin"},
    // UTF-8, as the program holds Windows paths: no byte of 表 is a '\\' there, as its code page 932 trail is.
    {"\xE8\xA1\xA8\\\xE8\xA1\xA8.bin", "\xE8\xA1\xA8", "\xE8\xA1\xA8.bin"},
};

void CheckSplits(const SplitCase* cases, size_t count, const char* separators)
{
    for (size_t i = 0; i < count; i++) {
        const SplitCase& c = cases[i];
        SCOPED_TRACE(std::string("path \"") + c.path + "\"");
        char folder[64];
        ASSERT_EQ(FolderOfPath(c.path, separators, folder, sizeof folder), 1);
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(EntryOfPath(c.path, separators), c.entry);
        EXPECT_EQ(FolderPartLength(c.path, separators), strlen(c.path) - strlen(c.entry));
    }
}

TEST(PathTest, FolderAndEntryInPosixForms)
{
    CheckSplits(kPosixSplits, sizeof kPosixSplits / sizeof kPosixSplits[0], kPosix);
}

TEST(PathTest, FolderAndEntryInWindowsForms)
{
    CheckSplits(kWindowsSplits, sizeof kWindowsSplits / sizeof kWindowsSplits[0], kWindows);
}

// The platform's own separators read its own paths, and the file calls' table carries the same ones.
TEST(PathTest, PlatformReadsItsOwnForms)
{
    int windows = strchr(kPathSeparators, '\\') != nullptr;
    EXPECT_STREQ(kPathSeparators, windows ? kWindows : kPosix);
    EXPECT_EQ(kPlatformWriteCalls.separators, kPathSeparators);
    if (windows)
        CheckSplits(kWindowsSplits, sizeof kWindowsSplits / sizeof kWindowsSplits[0], kPathSeparators);
    else
        CheckSplits(kPosixSplits, sizeof kPosixSplits / sizeof kPosixSplits[0], kPathSeparators);
}

struct JoinCase {
    const char* folder;
    const char* name;
    const char* separators;
    const char* joined;
};

const JoinCase kJoins[] = {
    {"/d", "q.que", kPosix, "/d/q.que"},
    {"/d/", "q.que", kPosix, "/d/q.que"},
    {"/", "q.que", kPosix, "/q.que"},
    {"", "q.que", kPosix, "q.que"},
    {"d", "", kPosix, "d/"},
    {"C:", "q.que", kPosix, "C:/q.que"},
    {"C:\\d", "q.que", kWindows, "C:\\d\\q.que"},
    {"C:/d/", "q.que", kWindows, "C:/d/q.que"},
    {"C:", "q.que", kWindows, "C:q.que"},
    {"C:\\", "q.que", kWindows, "C:\\q.que"},
    {"\\\\server\\share", "q.que", kWindows, "\\\\server\\share\\q.que"},
};

TEST(PathTest, JoinPutsOneSeparatorWhereNeeded)
{
    for (const JoinCase& c : kJoins) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        char out[64];
        ASSERT_EQ(JoinPath(c.folder, c.name, c.separators, out, sizeof out), 1);
        EXPECT_STREQ(out, c.joined);
    }
}

// Gives 0 and "" one byte short of the room, and writes nothing past the room it is given.
TEST(PathTest, JoinAndBesideThatDoNotFitGiveNothing)
{
    struct Case {
        const char* label;
        int (*make)(char* out, size_t size);
        const char* made;
    } cases[] = {
        {"join", [](char* out, size_t size) { return JoinPath("/d", "q.que", kPosix, out, size); }, "/d/q.que"},
        {"beside", [](char* out, size_t size) { return PathBeside("C:\\d\\s.bin", "x.tmp", kWindows, out, size); },
         "C:\\d\\x.tmp"},
        {"folder", [](char* out, size_t size) { return FolderOfPath("/home/d/s.bin", kPosix, out, size); }, "/home/d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        size_t fits = strlen(c.made) + 1;
        char out[64];
        memset(out, '#', sizeof out);
        ASSERT_EQ(c.make(out, fits), 1);
        EXPECT_STREQ(out, c.made);
        memset(out, '#', sizeof out);
        EXPECT_EQ(c.make(out, fits - 1), 0);
        EXPECT_EQ(out[0], '\0');
        for (size_t i = fits - 1; i < sizeof out; i++) ASSERT_EQ(out[i], '#') << "byte " << i;
        EXPECT_EQ(c.make(out, 0), 0);
    }
}

TEST(PathTest, BesideTakesTheFolderPart)
{
    char out[64];
    ASSERT_EQ(PathBeside("/d/save.bin", "save.bin.bak", kPosix, out, sizeof out), 1);
    EXPECT_STREQ(out, "/d/save.bin.bak");
    ASSERT_EQ(PathBeside("save.bin", ".save.bin.abcdef.tmp", kPosix, out, sizeof out), 1);
    EXPECT_STREQ(out, ".save.bin.abcdef.tmp");
    ASSERT_EQ(PathBeside("C:save.bin", "*", kWindows, out, sizeof out), 1);
    EXPECT_STREQ(out, "C:*");
    ASSERT_EQ(PathBeside("\\\\server\\share\\save.bin", "*", kWindows, out, sizeof out), 1);
    EXPECT_STREQ(out, "\\\\server\\share\\*");
}

// A table that follows links hands the path to its resolve; one that follows none gives the path itself, while
// it fits.
TEST(PathTest, LinkResolvedThroughTheTable)
{
    StagedWriteCalls none = {};
    char target[kStagedPathSize];
    ASSERT_EQ(ResolvedPath(&none, "/d/save.bin", target), 1);
    EXPECT_STREQ(target, "/d/save.bin");
    std::string longest(kStagedPathSize - 1, 'a');
    EXPECT_EQ(ResolvedPath(&none, longest.c_str(), target), 1);
    EXPECT_EQ(ResolvedPath(&none, (longest + "a").c_str(), target), 0);

    StagedWriteCalls following = {};
    following.resolve = [](const char* path, char* out) {
        if (strcmp(path, "/d/link.bin") != 0) return 0;
        strcpy(out, "/e/save.bin");
        return 1;
    };
    ASSERT_EQ(ResolvedPath(&following, "/d/link.bin", target), 1);
    EXPECT_STREQ(target, "/e/save.bin");
    EXPECT_EQ(ResolvedPath(&following, "/d/other.bin", target), 0);
}

} // namespace
