// Save and quest files whose names code page 932 cannot spell, each beside the look-alike that a best-fit spelling
// would reach instead (é as e, ¥ as the folder separator): the window's command line, a drop, the Open dialog and
// the quest dialogs reach the file named, its caption names it in full through the wide form, and the look-alike
// is left as it was.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

#include <string>

#include "app_state.h"
#include "caption.h"
#include "main_dialog.h"
#include "platform/path_limit.h"
#include "resource.h"
#include "wide_files_win32.h"
#include "window_fixture.h"

namespace
{

std::string Utf8(const std::wstring& wide)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    std::string text((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], bytes, NULL, NULL);
    text.resize((size_t)bytes - 1);
    return text;
}

std::wstring Wide(const std::string& utf8)
{
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, NULL, 0);
    std::wstring text((size_t)units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], units);
    text.resize((size_t)units - 1);
    return text;
}


bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A drop as Explorer hands it over: wide names.
HDROP MakeWideDrop(const std::wstring& path)
{
    size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    char* base = (char*)GlobalLock(memory);
    DROPFILES* header = (DROPFILES*)base;
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(base + sizeof(DROPFILES), path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    return (HDROP)memory;
}

// Outside the checks' macros, which would spell their text in code page 932.
const wchar_t kGa = L'가';
const wchar_t kPudding[] = L"🍮";
const wchar_t kAbPudding[] = L"ab🍮";

struct NameFamily {
    const char* what;
    const wchar_t* save;
    const wchar_t* saveDecoy; // a folder part ends in '\\'; null where the look-alike cannot be a file name
    const wchar_t* quest;
    const wchar_t* questDecoy;
};

const NameFamily kFamilies[] = {
    {"accented Latin", L"Crème brûlée.bin", L"Creme brulee.bin", L"Quête ü.que", L"Quete u.que"},
    {"the yen sign", L"yen¥save.bin", L"yen\\save.bin", L"yen¥quest.que", L"yen\\quest.que"},
    // Best fit gives "?" for these, which no file name holds: they simply have to be reached.
    {"Hangul", L"세이브 데이터.bin", nullptr, L"퀘스트.que", nullptr},
    {"an emoji", L"save 🍮.bin", nullptr, L"quest 🍮.que", nullptr},
};

class ExactNamesTest : public MainWindowTest
{
  protected:
    void SetUpFamily(const NameFamily& family)
    {
        wideDir = Wide(ProgramPath(dir)) + L"\\";
        CreateDirectoryW((wideDir + L"yen").c_str(), NULL);
        save = wideDir + family.save;
        quest = wideDir + family.quest;
        saveDecoy = family.saveDecoy ? wideDir + family.saveDecoy : L"";
        questDecoy = family.questDecoy ? wideDir + family.questDecoy : L"";
        questImage = PatternQuest(31, 4321, u8"本物の依頼");
        decoyQuestImage = PatternQuest(32, 8765, u8"偽物");
        ASSERT_TRUE(WriteWide(save, saveA));
        ASSERT_TRUE(WriteWide(quest, questImage));
        if (!saveDecoy.empty()) {
            ASSERT_TRUE(WriteWide(saveDecoy, saveB));
        }
        if (!questDecoy.empty()) {
            ASSERT_TRUE(WriteWide(questDecoy, decoyQuestImage));
        }
    }

    void ExpectDecoysUntouched(const char* where)
    {
        if (!saveDecoy.empty()) {
            EXPECT_TRUE(ReadWide(saveDecoy) == saveB) << where << ": the look-alike save was written";
            EXPECT_FALSE(Exists(saveDecoy + L".bak")) << where << ": a backup of the look-alike";
        }
        if (!questDecoy.empty()) {
            EXPECT_TRUE(ReadWide(questDecoy) == decoyQuestImage) << where << ": the look-alike quest was written";
        }
    }

    // The caption as the window gives it to whoever asks, the caption bar's drawing too.
    std::wstring WideCaption() const
    {
        wchar_t text[512] = L"";
        GetWindowTextW(window, text, 512);
        return text;
    }

    void ExpectOpened(const NameFamily& family, const char* where)
    {
        ExpectNoBoxes(where);
        ExpectShows(kQuestsA, where);
        EXPECT_EQ(std::string(g_app.table.savePath), Utf8(save)) << where;
        EXPECT_TRUE(WideCaption() == std::wstring(L"Sorvane - ") + family.save) << where << ": " << Utf8(WideCaption());
    }

    std::wstring wideDir, save, quest, saveDecoy, questDecoy;
    Bytes questImage, decoyQuestImage;
};

} // namespace

TEST_F(ExactNamesTest, CommandLineDropAndOpenDialogReachTheFileNamed)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        SetUpFamily(family);

        CreateMainWindowWithProgramArgs({Utf8(save)});
        ExpectOpened(family, "command line");

        CreateMainWindow({pathB});
        EXPECT_EQ(Drop({}), FALSE) << "an empty drop";
        g_fake.boxes.clear();
        EXPECT_EQ(MainDialogProc(window, WM_DROPFILES, (WPARAM)MakeWideDrop(save), 0), TRUE);
        ExpectOpened(family, "drop");

        CreateMainWindow({pathB});
        QueueFile(&g_fake, Utf8(save));
        EXPECT_EQ(Command(IDM_OPEN), TRUE);
        ExpectOpened(family, "Open dialog");

        // A spellable file after it goes back to the code page 932 caption.
        EXPECT_EQ(Drop({pathB}), TRUE);
        EXPECT_EQ(Caption(), "Sorvane - b.bin");
        ExpectDecoysUntouched(family.what);
    }
}

TEST_F(ExactNamesTest, WriteSaveAndDeleteChangeOnlyTheFilesNamed)
{
    for (const NameFamily& family : kFamilies) {
        SCOPED_TRACE(family.what);
        SetUpFamily(family);
        CreateMainWindowWithProgramArgs({Utf8(save)});
        ExpectNoBoxes("opened");

        QueueFile(&g_fake, Utf8(quest));
        QueueAnswer(&g_fake, true);
        EXPECT_EQ(Command(IDC_SLOT2_WRITE), TRUE);
        EXPECT_TRUE(ErrorBoxes(&g_fake).empty()) << "write";
        Bytes expected = saveA;
        memcpy(&expected[SlotStart(2)], questImage.data(), questImage.size());
        EXPECT_TRUE(ReadWide(save) == expected) << "the write did not reach the save named";
        EXPECT_TRUE(ReadWide(save + L".bak") == saveA) << "no backup beside the save named";
        EXPECT_EQ(Text(IDC_SLOT2_NUMBER), "4321");

        DeleteFileW(quest.c_str());
        g_fake.boxes.clear();
        QueueFile(&g_fake, Utf8(quest));
        EXPECT_EQ(Command(IDC_SLOT3_SAVE), TRUE);
        EXPECT_TRUE(g_fake.boxes.empty()) << "save";
        EXPECT_TRUE(ReadWide(quest) == SlotImage(saveA, 3)) << "the export did not make the quest file named";

        QueueAnswer(&g_fake, true);
        EXPECT_EQ(Command(IDC_SLOT1_DELETE), TRUE);
        EXPECT_EQ(Text(IDC_SLOT1_NUMBER), "0");
        Bytes after = ReadWide(save);
        ASSERT_EQ(after.size(), (size_t)kSaveFileSize);
        EXPECT_EQ(after[SlotStart(1) + kQuestNumberOffset], 0) << "the clear did not reach the save named";
        ExpectDecoysUntouched(family.what);
        g_fake.boxes.clear();
        DestroyMainWindow();
        DeleteFileW((save + L".bak").c_str());
    }
}

// A name that code page 932 cannot spell keeps to the rules in UTF-16 units: 259 for the path, 63 for the caption.
TEST_F(ExactNamesTest, UnspellableNamesAreMeasuredInUnits)
{
    SetUpFamily(kFamilies[2]);
    std::wstring wideDirectory = Wide(ProgramPath(dir)) + L"\\";
    // Hangul takes three bytes each in UTF-8: a 259-unit path is 700 bytes and more, and still keeps to the rule.
    std::wstring longest = wideDirectory + std::wstring(kPathLimit - wideDirectory.size() - 4, kGa) + L".bin";
    ASSERT_EQ(longest.size(), (size_t)kPathLimit);
    std::wstring over = wideDirectory + std::wstring(kPathLimit - wideDirectory.size() - 3, kGa) + L".bin";
    EXPECT_TRUE(PathWithinLimit(Utf8(longest).c_str()));
    EXPECT_FALSE(PathWithinLimit(Utf8(over).c_str()));
    // The same count in characters that code page 932 spells in two bytes each is over the rule.
    std::wstring kanji = wideDirectory + std::wstring(kPathLimit - wideDirectory.size() - 4, L'雪') + L".bin";
    EXPECT_FALSE(PathWithinLimit(Utf8(kanji).c_str()));

    std::wstring title = std::wstring(70, kGa);
    wchar_t caption[kCaptionSize];
    FormatWideCaption(caption, title.c_str());
    EXPECT_TRUE(std::wstring(caption) == L"Sorvane - " + std::wstring(63, kGa));
    // An emoji is two units: one that would end at unit 64 is left out whole.
    title = std::wstring(62, kGa) + kPudding;
    FormatWideCaption(caption, title.c_str());
    EXPECT_TRUE(std::wstring(caption) == L"Sorvane - " + std::wstring(62, kGa));
    EXPECT_EQ(WholeUnitLength(kAbPudding, 3), 2u);
    EXPECT_EQ(WholeUnitLength(kAbPudding, 4), 4u);

    // In the window: a file of 70 Hangul syllables shows the first 63 in the caption.
    std::wstring longName = wideDirectory + std::wstring(70, kGa) + L".bin";
    ASSERT_TRUE(WriteWide(longName, saveA));
    CreateMainWindowWithProgramArgs({Utf8(longName)});
    ExpectNoBoxes("a long unspellable name");
    EXPECT_TRUE(WideCaption() == L"Sorvane - " + std::wstring(63, kGa));
    DestroyMainWindow();

    // A drop of a path over the rule in units is refused as the code page's long paths are.
    CreateMainWindow({pathA});
    EXPECT_EQ(MainDialogProc(window, WM_DROPFILES, (WPARAM)MakeWideDrop(over), 0), FALSE);
    ExpectOnlyError(kTextSaveCannotOpen100, "File Open Error!", "drop over the rule");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
}
