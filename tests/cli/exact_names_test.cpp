// Files whose names code page 932 cannot spell (accented Latin, Hangul, an emoji), each beside the look-alike
// that a best-fit spelling would reach instead: every command reads and writes the file named, and the look-alike
// is left exactly as it was. Natively such names are plain bytes; sorvane-cli.exe must take them in full.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixtures.h"
#include "run_sorvane.h"

namespace
{

struct NameFamily {
    const char* what;
    const char* save;      // the save file named on the command line
    const char* saveDecoy; // what a best-fit spelling of it would be
    const char* quest;
    const char* questDecoy;
};

// Best fit turns é into e and ü into u; a character with no look-alike at all becomes "?".
const NameFamily kFamilies[] = {
    {"accented Latin", "Crème brûlée.bin", "Creme brulee.bin", "Quête ü.que", "Quete u.que"},
    {"Hangul", "세이브 데이터.bin", "??? ???.bin", "퀘스트.que", "???.que"},
    {"an emoji", "save 🍮.bin", "save ??.bin", "quest 🍮.que", "quest ??.que"},
};

const SlotContent kDecoySlots[kSlotCount] = {
    {900, "decoy one"}, {901, "decoy two"}, {0, ""}, {903, "decoy four"}, {904, "decoy five"}, {0, ""},
};

// A folder with the named save and quest and their look-alikes, all of different content.
struct NamedFiles {
    explicit NamedFiles(const NameFamily& family)
        : save(folder.Path(family.save)), saveDecoy(folder.Path(family.saveDecoy)), quest(folder.Path(family.quest)),
          questDecoy(folder.Path(family.questDecoy)), saveImage(MakeSave(kStandardSlots)),
          decoyImage(MakeSave(kDecoySlots)), questImage(PatternQuest(21, 321, "本物のクエスト")),
          questDecoyImage(PatternQuest(22, 654, "decoy quest"))
    {
        EXPECT_TRUE(WriteFileBytes(save, saveImage));
        EXPECT_TRUE(WriteFileBytes(saveDecoy, decoyImage));
        EXPECT_TRUE(WriteFileBytes(quest, questImage));
        EXPECT_TRUE(WriteFileBytes(questDecoy, questDecoyImage));
    }
    void ExpectDecoysUntouched() const
    {
        EXPECT_EQ(FileBytes(saveDecoy), decoyImage) << "the look-alike save was written";
        EXPECT_EQ(FileBytes(questDecoy), questDecoyImage) << "the look-alike quest file was written";
        EXPECT_FALSE(std::filesystem::exists(saveDecoy + ".bak")) << "a backup of the look-alike";
    }
    TempFolder folder;
    std::string save, saveDecoy, quest, questDecoy;
    Bytes saveImage, decoyImage, questImage, questDecoyImage;
};

} // namespace

TEST(ExactNames, ListReadsTheNamedSave)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        NamedFiles files(family);
        std::string plain = files.folder.Path("plain.bin");
        ASSERT_TRUE(WriteFileBytes(plain, files.saveImage));
        RunResult expected = RunSorvane({"list", plain});
        ASSERT_EQ(expected.status, 0);

        RunResult run = RunSorvane({"list", files.save});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(run.out.find("decoy"), std::string::npos);
    }
}

TEST(ExactNames, ImportWritesTheNamedSaveFromTheNamedQuest)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        NamedFiles files(family);
        RunResult run = RunSorvane({"import", files.save, "2", files.quest, "--yes"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, files.quest + " (quest 321 本物のクエスト) -> slot 2\nbackup: " + files.save + ".bak\n");
        EXPECT_EQ(FileBytes(files.save), WithSlot(files.saveImage, 2, files.questImage));
        EXPECT_EQ(FileBytes(files.save + ".bak"), files.saveImage) << "the backup beside the named save";
        EXPECT_EQ(FileBytes(files.quest), files.questImage);
        files.ExpectDecoysUntouched();
    }
}

TEST(ExactNames, ExportMakesTheNamedQuestFile)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        NamedFiles files(family);
        std::filesystem::remove(files.quest);
        RunResult run = RunSorvane({"export", files.save, "3", files.quest});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "slot 3 (quest 60000 사막의 결투) -> " + files.quest + "\n");
        EXPECT_EQ(FileBytes(files.quest), SlotImage(files.saveImage, 3));
        EXPECT_EQ(FileBytes(files.save), files.saveImage);
        files.ExpectDecoysUntouched();

        // Now that it exists, it is the file that export refuses to replace.
        run = RunSorvane({"export", files.save, "1", files.quest});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(FileBytes(files.quest), SlotImage(files.saveImage, 3));
    }
}

TEST(ExactNames, ClearChangesOnlyTheNamedSave)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        NamedFiles files(family);
        RunResult run = RunSorvane({"clear", files.save, "4", "--yes"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        Bytes cleared = files.saveImage;
        std::fill(cleared.begin() + SlotStart(4), cleared.begin() + SlotStart(4) + kSlotSize - 1, 0);
        EXPECT_EQ(FileBytes(files.save), cleared);
        files.ExpectDecoysUntouched();
    }
}

// A wildcard that sorvane-cli.exe expands itself finds the names in full; natively the names are given as the
// shell would expand them.
TEST(ExactNames, InfoNamesEveryQuestFileInFull)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        NamedFiles files(family);
        // A "?" is in no Windows file name: under Wine a wildcard lists such a file under a name that cannot be
        // opened, so that look-alike is left out there.
        bool decoyListed = !UnderWine() || std::string(family.questDecoy).find('?') == std::string::npos;
        if (!decoyListed) std::filesystem::remove(files.questDecoy);
        std::vector<std::string> args = {"info"};
        if (UnderWine())
            args.push_back(files.folder.Path("*.que"));
        else
            args.insert(args.end(), {files.questDecoy, files.quest});
        RunResult run = RunSorvane(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The named file's own line, with its own number and name.
        size_t at = run.out.find(files.quest + " ");
        ASSERT_NE(at, std::string::npos) << run.out;
        std::string line = run.out.substr(at, run.out.find('\n', at) - at);
        EXPECT_NE(line.find(" 321 "), std::string::npos) << line;
        EXPECT_NE(line.find("本物のクエスト"), std::string::npos) << line;
        if (decoyListed) {
            EXPECT_NE(run.out.find("decoy quest"), std::string::npos) << "the look-alike is listed as itself\n"
                                                                       << run.out;
        }
    }
}
