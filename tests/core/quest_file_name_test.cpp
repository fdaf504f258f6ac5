// The names export gives quest files: slot, quest number and the quest's name, safe for every file system.
#include <string.h>

#include <gtest/gtest.h>

#include "platform/path_limit.h"
#include "save/quest_file_name.h"

namespace
{

std::string Named(const char* folder, int slot, int number, const std::string& raw)
{
    char out[kPathBufferSize];
    if (!MakeQuestFilePath(folder, slot, number, raw.c_str(), out, sizeof out)) return "(none)";
    return out;
}

TEST(QuestFileName, TheNameMadeSafe)
{
    struct Case {
        int slot, number;
        std::string raw, expected;
    } cases[] = {
        {2, 7002, "\xE6\xB0\xB7\xE6\xB5\xB7\xE3\x81\xAE\xE8\xA6\x8B\xE5\x9B\x9E\xE3\x82\x8A", "slot2-q07002-\xE6\xB0\xB7\xE6\xB5\xB7\xE3\x81\xAE\xE8\xA6\x8B\xE5\x9B\x9E\xE3\x82\x8A.que"},
        {1, 5, "", "slot1-q00005.que"},
        {6, 65535, "a<b>c:d\"e/f\\g|h?i*j", "slot6-q65535-a_b_c_d_e_f_g_h_i_j.que"},
        {3, 12, "tab\there\nnew\x7F", "slot3-q00012-tab_here_new_.que"},
        {4, 40, "trailing. . ", "slot4-q00040-trailing.que"},
        {4, 41, " . .", "slot4-q00041.que"},
        {5, 50, "\xEF\xBB\xBF" "marked", "slot5-q00050-marked.que"},
        // A unit that is no character (a lone surrogate, as the decoder reads these bytes) is no name's part.
        {5, 51, "a\xED\xA0\x80z", "slot5-q00051-a_z.que"},
        {1, 1, "Cr\xC3\xA8" "me br\xC3\xBB" "l\xC3\xA9" "e", "slot1-q00001-Cr\xC3\xA8" "me br\xC3\xBB" "l\xC3\xA9" "e.que"},
    };
    for (const Case& c : cases) EXPECT_EQ(Named("", c.slot, c.number, c.raw), c.expected) << c.raw;
}

TEST(QuestFileName, LongNamesFitTheEntryAndThePath)
{
    std::string longName;
    for (int i = 0; i < 80; i++) longName += "\xE6\xB0\xB7"; // 240 bytes, the whole name field
    std::string entry = Named("", 2, 7002, longName);
    EXPECT_EQ(entry.compare(0, 13, "slot2-q07002-"), 0) << entry;
    EXPECT_EQ(entry.compare(entry.size() - 4, 4, ".que"), 0) << entry;
    EXPECT_LE(FolderEntryLength(entry.c_str(), entry.size()), 255u) << entry;

    // A deep folder leaves room for less of the name, then for none of it.
    std::string folder(200, 'd');
    std::string path = Named(folder.c_str(), 2, 7002, longName);
    EXPECT_TRUE(PathWithinLimit(path.c_str())) << path;
    EXPECT_EQ(path.compare(0, 201, folder + "/"), 0);
    EXPECT_NE(path.find("slot2-q07002-\xE6\xB0\xB7"), std::string::npos) << path;
    std::string deeper(240, 'd');
    EXPECT_EQ(Named(deeper.c_str(), 2, 7002, longName), deeper + "/slot2-q07002.que");
    std::string tooDeep(245, 'd');
    EXPECT_EQ(Named(tooDeep.c_str(), 2, 7002, longName), "(none)");
}

} // namespace
