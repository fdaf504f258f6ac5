// The main window from its start through the three ways of opening a save file, with the refusals that leave
// the current file in place.
#include <string.h>

#include "app_state.h"
#include "main_dialog.h"
#include "open_save.h"
#include "resource.h"
#include "window_fixture.h"

// Drives the real main window by messages and direct calls, and checks what it shows, what it
// returns and what ends up on disk after a save is opened or refused. A test makes its window with
// CreateMainWindow, acts through Command, Drop, OpenThroughDialog or OpenFromCommandLine, then
// compares the caption, the boxes and g_app with the fixture's known quests. Dialogs and message
// boxes are scripted through g_fake, so a file or answer has to be queued before the command that
// asks for it. The id table here serves the tests with no save loaded, kRefusals those that try
// bad files.
static const WORD kSlotButtons[] = {
    IDC_SLOT1_WRITE, IDC_SLOT1_SAVE, IDC_SLOT1_DELETE, IDC_SLOT2_WRITE, IDC_SLOT2_SAVE, IDC_SLOT2_DELETE,
    IDC_SLOT3_WRITE, IDC_SLOT3_SAVE, IDC_SLOT3_DELETE, IDC_SLOT4_WRITE, IDC_SLOT4_SAVE, IDC_SLOT4_DELETE,
    IDC_SLOT5_WRITE, IDC_SLOT5_SAVE, IDC_SLOT5_DELETE, IDC_SLOT6_WRITE, IDC_SLOT6_SAVE, IDC_SLOT6_DELETE,
};

TEST_F(MainWindowTest, StartsEmptyWithSilentButtonsAndGrayUpdate)
{
    CreateMainWindow();
    EXPECT_EQ(Caption(), "Sorvane");
    ExpectEmpty("at start");
    EXPECT_TRUE(UpdateItemGrayed());
    // GetMenuState gives -1 for an item the menu lacks, and that has the MF_GRAYED bit set, so a
    // missing item fails here as well as a gray one.
    for (WORD item : {IDM_OPEN, IDM_EXIT, IDM_ABOUT})
        EXPECT_EQ(GetMenuState(GetMenu(window), item, MF_BYCOMMAND) & MF_GRAYED, 0u) << item;
    EXPECT_TRUE(SendMessageA(window, WM_GETICON, ICON_SMALL, 0) != 0) << "no small icon";

    // TRUE means the procedure took the command; the checks below show that, with no save loaded,
    // taking it opens neither a box nor a dialog.
    for (WORD id : kSlotButtons) EXPECT_EQ(Command(id), TRUE) << id;
    ExpectNoBoxes("slot buttons before a file");
    EXPECT_TRUE(g_fake.dialogs.empty());
    EXPECT_EQ(g_fake.unscripted, 0);
    ExpectEmpty("after the slot buttons");
    EXPECT_FALSE(g_app.table.loaded);
}

TEST_F(MainWindowTest, IgnoresOtherCommandsAndMessages)
{
    CreateMainWindow({pathA});
    // The name and number boxes send WM_COMMAND too, and a dialog can get IDOK and IDCANCEL from
    // Enter and Esc, so FALSE shows that none of these is acted on.
    const WORD ignored[] = {
        IDC_SLOT1_NAME,   IDC_SLOT1_NUMBER, IDC_SLOT2_NAME, IDC_SLOT2_NUMBER, IDC_SLOT3_NAME, IDC_SLOT3_NUMBER,
        IDC_SLOT4_NAME,   IDC_SLOT4_NUMBER, IDC_SLOT5_NAME, IDC_SLOT5_NUMBER, IDC_SLOT6_NAME, IDC_SLOT6_NUMBER,
        1000,             1031,             40003,          40008,          IDOK,           IDCANCEL,
    };
    for (WORD id : ignored) EXPECT_EQ(Command(id), FALSE) << id;
    EXPECT_EQ(MainDialogProc(window, WM_TIMER, 1, 0), FALSE);
    EXPECT_EQ(MainDialogProc(window, WM_KEYDOWN, VK_TAB, 0), FALSE);
    ExpectNoBoxes("ignored commands");
    EXPECT_TRUE(g_fake.dialogs.empty());
    ExpectShows(kQuestsA, "after ignored commands");
}

TEST_F(MainWindowTest, CommandLineOpensTheFirstArgument)
{
    // The second path is a good save as well, so only the caption and the quests tell that it was
    // passed over.
    CreateMainWindow({pathA, pathB});
    ExpectNoBoxes("command-line open");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    ExpectShows(kQuestsA, "command-line open");
    EXPECT_STREQ(g_app.table.savePath, pathA.c_str());
    EXPECT_FALSE(UpdateItemGrayed());

    // The procedure itself: TRUE without an argument, and for a file that became current.
    char name[] = "Sorvane.exe";
    // The count includes the program name: 1 means no file was given, which counts as success and
    // leaves A current.
    char* noArguments[] = {name, NULL};
    EXPECT_EQ(OpenFromCommandLine(window, 1, noArguments), TRUE);
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    // The argument array holds pointers to writable chars, so the path is copied into a string of
    // its own first.
    std::string b = pathB;
    char* withB[] = {name, &b[0], NULL};
    EXPECT_EQ(OpenFromCommandLine(window, 2, withB), TRUE);
    EXPECT_EQ(Caption(), "Sorvane - b.bin");
    ExpectShows(kQuestsB, "second command-line open");
    ExpectNoBoxes("second command-line open");
}

// The path is a pointer to member because the table is static while the paths belong to each
// test's own fixture object; a test reads it with this->*refusal.path.
struct Refusal {
    const char* what;
    std::string MainWindowTest::*path;
    const char* text;
};

// The missing file and the over-long path share one error text; the other two rows each have their
// own.
static const Refusal kRefusals[] = {
    {"missing file", &MainWindowTest::pathMissing, kTextSaveCannotOpen100},
    {"path over 259 bytes", &MainWindowTest::pathLong, kTextSaveCannotOpen100},
    {"encrypted save data", &MainWindowTest::pathEncrypted, kTextEncrypted200},
    {"one byte short", &MainWindowTest::pathShort, kTextWrongSize300},
};

TEST_F(MainWindowTest, CommandLineRefusalAtStartLeavesTheWindowEmpty)
{
    for (const Refusal& refusal : kRefusals) {
        CreateMainWindow({this->*refusal.path});
        ExpectOnlyError(refusal.text, "File Open Error!", refusal.what);
        EXPECT_EQ(Caption(), "Sorvane") << refusal.what;
        ExpectEmpty(refusal.what);
        EXPECT_TRUE(UpdateItemGrayed()) << refusal.what;
        // The refused path must not stay behind in savePath, or the state would name a file that
        // never became current.
        EXPECT_STREQ(g_app.table.savePath, "") << refusal.what;

        // The same refusal by a direct call, since making the window does not give back the
        // procedure's return value.
        std::string path = this->*refusal.path;
        char name[] = "Sorvane.exe";
        char* argv[] = {name, &path[0], NULL};
        EXPECT_EQ(OpenFromCommandLine(window, 2, argv), FALSE) << refusal.what;
        ExpectOnlyError(refusal.text, "File Open Error!", refusal.what);
    }
}

// Every way of opening, tried on a file that is refused while A is current: A stays current, its boxes and
// caption stay, and a following Update re-reads A.
TEST_F(MainWindowTest, RefusedFileLeavesTheCurrentOneInPlace)
{
    enum Source { kCommandLine, kOpenDialog, kDrop };
    const Source sources[] = {kCommandLine, kOpenDialog, kDrop};
    const char* sourceNames[] = {"command line", "Open dialog", "drop"};
    // Raised before each use, so the rounds write 901, 902 and so on, and a number left over from
    // an earlier round cannot pass for a fresh read.
    uint16_t changed = 900;
    for (Source source : sources) {
        for (const Refusal& refusal : kRefusals) {
            // The Open dialog's buffer holds 259 bytes, so it never gives a longer path.
            if (source == kOpenDialog && refusal.path == &MainWindowTest::pathLong) continue;
            std::string where = std::string(sourceNames[source]) + ", " + refusal.what;
            CreateMainWindow({pathA});
            ASSERT_EQ(Caption(), "Sorvane - a.bin");

            std::string path = this->*refusal.path;
            INT_PTR result = FALSE;
            if (source == kCommandLine) {
                char name[] = "Sorvane.exe";
                char* argv[] = {name, &path[0], NULL};
                result = OpenFromCommandLine(window, 2, argv);
            } else if (source == kOpenDialog) {
                result = OpenThroughDialog(path);
            } else {
                result = Drop({path});
            }
            EXPECT_EQ(result, FALSE) << where;
            ExpectOnlyError(refusal.text, "File Open Error!", where.c_str());
            EXPECT_EQ(Caption(), "Sorvane - a.bin") << where;
            ExpectShows(kQuestsA, where.c_str());
            EXPECT_STREQ(g_app.table.savePath, pathA.c_str()) << where;
            EXPECT_STREQ(g_app.fileTitle, "a.bin") << where;

            // The arrays count from 0, so index 1 is slot 2, the slot changed on disk below.
            SaveQuests afterChange = kQuestsA;
            afterChange.numbers[1] = ++changed;
            Bytes save = saveA;
            // The file changes behind the window's back; only reading A again from savePath can
            // bring the new number into the boxes.
            ChangeSlotOnDisk(pathA, &save, 2, changed, kQuestsA.utf8Names[1]);
            EXPECT_EQ(Command(IDM_UPDATE), TRUE) << where;
            ExpectShows(afterChange, (where + ", then Update").c_str());
            ExpectNoBoxes(where.c_str());
            // Puts A's first bytes back, because the next round opens the same file and expects
            // kQuestsA unchanged.
            ASSERT_TRUE(WriteFileBytes(pathA, saveA));
        }
    }
}

TEST_F(MainWindowTest, OpenDialogStartsOnTheSavePathAndKeepsItsBlock)
{
    CreateMainWindow();
    EXPECT_EQ(OpenThroughDialog(pathA), TRUE);
    ASSERT_EQ(g_fake.dialogs.size(), 1u);
    const FakeFileDialog& first = g_fake.dialogs[0];
    EXPECT_EQ(first.kind, kOpenFileDialog);
    EXPECT_EQ(first.title, "セーブデータを開く");
    // The filter holds NULs inside, so the length is passed explicitly; sizeof also counts the
    // literal's own terminator, giving the two NULs that end a filter list.
    EXPECT_EQ(first.filter, std::string("セーブデータ(*.bin)\0*.bin\0", sizeof "セーブデータ(*.bin)\0*.bin\0"));
    EXPECT_EQ(first.defaultExtension, "bin");
    EXPECT_EQ(first.flags, (uint32_t)(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
    EXPECT_EQ(first.path, g_app.table.savePath);
    EXPECT_EQ(first.fileTitle, g_app.fileTitle);
    // Compares addresses: the dialog has to work on the block kept in g_app, not on a copy, for
    // its values to last until the next use.
    EXPECT_EQ(first.platformBlock, (void*)&g_app.openDialog);
    EXPECT_EQ(first.owner, (void*)window);
    EXPECT_EQ(first.startPath, "");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    ExpectShows(kQuestsA, "opened through the dialog");

    // What the dialog writes back into its block stays for the next use.
    g_app.openDialog.nFilterIndex = 1;
    g_app.openDialog.nFileOffset = 7;
    EXPECT_EQ(OpenThroughDialog(pathB), TRUE);
    ASSERT_EQ(g_fake.dialogs.size(), 2u);
    // The first dialog started with an empty path; this one starts on the save that is current by
    // then.
    EXPECT_EQ(g_fake.dialogs[1].startPath, pathA);
    EXPECT_EQ(g_app.openDialog.nFilterIndex, 1u);
    EXPECT_EQ(g_app.openDialog.nFileOffset, 7);
    EXPECT_EQ(Caption(), "Sorvane - b.bin");
    ExpectShows(kQuestsB, "second open through the dialog");

    QueueCancel(&g_fake);
    // A cancel returns FALSE as a refusal does, but shows no error box and changes nothing.
    EXPECT_EQ(Command(IDM_OPEN), FALSE);
    ExpectNoBoxes("cancelled Open dialog");
    EXPECT_STREQ(g_app.table.savePath, pathB.c_str());
    EXPECT_EQ(Caption(), "Sorvane - b.bin");
    ExpectShows(kQuestsB, "after a cancelled Open dialog");
}

TEST_F(MainWindowTest, InitDialogZeroesTheOpenDialogBlock)
{
    // The window is made by hand here so that the filler can go in after InitAppState and before
    // the window exists; zeros found afterwards can then only come from making the window.
    InitAppState(GetModuleHandleA(NULL));
    memset(&g_app.openDialog, 0x5A, sizeof g_app.openDialog);
    HWND made = MakeMainWindow(g_app.instance);
    ASSERT_TRUE(made != NULL);
    OPENFILENAMEA zero;
    memset(&zero, 0, sizeof zero);
    // The whole block is compared, so even its size field is still zero once the window is made.
    EXPECT_EQ(memcmp(&g_app.openDialog, &zero, sizeof zero), 0);
    EXPECT_EQ(g_app.ui.owner, (void*)made);
    EXPECT_EQ(g_app.menu, GetMenu(made));
    DestroyWindow(made);
}

TEST_F(MainWindowTest, DropOpensOnlyTheFirstFile)
{
    CreateMainWindow({pathA});
    // The other two would show if they were opened: the encrypted file by an error box, A by its
    // caption.
    HDROP drop = MakeDrop({pathB, pathEncrypted, pathA});
    EXPECT_EQ(MainDialogProc(window, WM_DROPFILES, (WPARAM)drop, 0), TRUE);
    ExpectNoBoxes("drop of three");
    EXPECT_EQ(Caption(), "Sorvane - b.bin");
    ExpectShows(kQuestsB, "drop of three");
    EXPECT_STREQ(g_app.table.savePath, pathB.c_str());
    // GlobalSize gives 0 for a handle that has been freed, which is how the release is seen.
    EXPECT_EQ(GlobalSize(drop), 0u) << "the drop was not released";

    // A refused first file is not made up for by the ones after it.
    drop = MakeDrop({pathShort, pathA});
    EXPECT_EQ(MainDialogProc(window, WM_DROPFILES, (WPARAM)drop, 0), FALSE);
    ExpectOnlyError(kTextWrongSize300, "File Open Error!", "refused first file of a drop");
    EXPECT_EQ(Caption(), "Sorvane - b.bin");
    EXPECT_EQ(GlobalSize(drop), 0u) << "the refused drop was not released";
}

// A file that passes the size test but cannot be read (0x400) leaves the previous file current, so the boxes,
// the caption and the next write all mean the same file.
TEST_F(MainWindowTest, UnreadableFileLeavesThePreviousOneCurrent)
{
    CreateMainWindow({pathA});
    {
        // Reads fail only while this object lives; the block ends before the write below, which
        // needs them to work again.
        FailingReads reads;
        EXPECT_EQ(OpenThroughDialog(pathB), FALSE);
    }
    ExpectOnlyError(kTextSaveCannotOpen400, "File Open Error!", "unreadable file");
    EXPECT_EQ(Caption(), "Sorvane - a.bin");
    ExpectShows(kQuestsA, "after 0x400");
    EXPECT_STREQ(g_app.table.savePath, pathA.c_str());
    EXPECT_STREQ(g_app.fileTitle, "a.bin");

    Bytes quest = PatternQuest(7, 777, u8"新しい依頼");
    std::string questPath = Path("new.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    // The queued file answers the quest dialog and the queued yes answers the question that
    // follows; both must be waiting before the button is pressed.
    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT3_WRITE), TRUE);
    EXPECT_TRUE(ErrorBoxes(&g_fake).empty()) << "write after 0x400";
    EXPECT_EQ(Questions(&g_fake).size(), 1u);
    Bytes expectedA = saveA;
    // The whole file is compared with this image, so a changed byte outside slot 3 fails the test
    // just as a missing write does.
    memcpy(&expectedA[SlotStart(3)], quest.data(), quest.size());
    Bytes nowA, nowB;
    ASSERT_TRUE(ReadFileBytes(pathA, &nowA));
    ASSERT_TRUE(ReadFileBytes(pathB, &nowB));
    EXPECT_TRUE(nowA == expectedA) << "the write did not go to the file the window shows";
    EXPECT_TRUE(nowB == saveB) << "the refused file was written";
    SaveQuests shown = kQuestsA;
    // Index 2 is slot 3. The name went into the quest as UTF-8 text, and is expected here in the
    // code page the boxes give back.
    shown.numbers[2] = 777;
    shown.shownNames[2] = "新しい依頼";
    ExpectShows(shown, "after the write");
}

TEST_F(MainWindowTest, UnreadableFileAtStartLeavesNothingLoaded)
{
    {
        // The window opens its argument while it is being made, so the failing reads have to be in
        // place before CreateMainWindow.
        FailingReads reads;
        CreateMainWindow({pathA});
    }
    ExpectOnlyError(kTextSaveCannotOpen400, "File Open Error!", "unreadable file at start");
    EXPECT_EQ(Caption(), "Sorvane");
    ExpectEmpty("after 0x400 at start");
    EXPECT_FALSE(g_app.table.loaded);
    EXPECT_TRUE(UpdateItemGrayed());
    // The buttons must be as silent as in a window started without a file, although this file
    // exists and has the right size.
    for (WORD id : kSlotButtons) EXPECT_EQ(Command(id), TRUE) << id;
    ExpectNoBoxes("slot buttons after 0x400 at start");
    EXPECT_TRUE(g_fake.dialogs.empty());
}
