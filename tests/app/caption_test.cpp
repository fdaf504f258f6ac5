// The caption shows the file title, cut only between whole code page 932 characters.
#include <string>

#include "app_state.h"
#include "caption.h"
#include "resource.h"
#include "window_fixture.h"

static std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; i++) text += piece;
    return text;
}

TEST(CaptionTest, CutsOnlyBetweenWholeCharacters)
{
    const std::string ku = "ク";  // two bytes, 83 4E
    ASSERT_EQ(ku.size(), 2u);
    struct Case {
        const char* what;
        std::string title;
        std::string shown;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"short", "a.bin", "a.bin"},
        {"63 single bytes", std::string(63, 'x'), std::string(63, 'x')},
        {"64 single bytes", std::string(64, 'x'), std::string(63, 'x')},
        {"a cut inside the 32nd two-byte character", Repeat(ku, 40), Repeat(ku, 31)},
        {"a cut after a whole character", "a" + Repeat(ku, 40), "a" + Repeat(ku, 31)},
        {"a lead byte without its trail", std::string(62, 'x') + "\x83", std::string(62, 'x')},
        {"half-width katakana are single bytes", Repeat("ｱ", 70), Repeat("ｱ", 63)},
        {"two-byte characters that fit", Repeat(ku, 20) + ".bin", Repeat(ku, 20) + ".bin"},
    };
    for (const Case& c : cases) {
        char caption[kCaptionSize];
        FormatCaption(caption, c.title.c_str());
        EXPECT_EQ(std::string(caption), "Sorvane - " + c.shown) << c.what;
    }
    EXPECT_EQ(WholeCharacterLength("\x83\x4E\x83\x4E", 3), 2u);
    EXPECT_EQ(WholeCharacterLength("\x83\x4E\x83\x4E", 4), 4u);
    EXPECT_EQ(WholeCharacterLength("ab\x83", 10), 2u);
}

// A save file whose name is 40 two-byte characters: its title does not fit into 63 bytes.
TEST_F(MainWindowTest, LongTitleIsCutAtAWholeCharacterForEverySource)
{
    const std::string ku = "ク";
    std::string longName = Repeat(ku, 40) + ".bin";
    std::string longPath = Path(longName);
    ASSERT_TRUE(WriteFileBytes(longPath, saveB));
    const std::string expected = "Sorvane - " + Repeat(ku, 31);

    CreateMainWindow({longPath});
    ExpectNoBoxes("command line");
    EXPECT_EQ(Caption(), expected) << "command line";
    EXPECT_EQ(std::string(g_app.fileTitle), Repeat(ku, 31)) << "command line";
    ExpectShows(kQuestsB, "command line");

    CreateMainWindow({pathA});
    EXPECT_EQ(Drop({longPath}), TRUE);
    EXPECT_EQ(Caption(), expected) << "drop";

    // The scripted dialog fills its 64-byte title buffer as far as it goes, which ends inside a character.
    CreateMainWindow({pathA});
    EXPECT_EQ(OpenThroughDialog(longPath), TRUE);
    EXPECT_EQ(Caption(), expected) << "Open dialog";
    ExpectShows(kQuestsB, "Open dialog");
    ExpectNoBoxes("all three");
}
