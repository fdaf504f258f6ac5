// A test that owns the real main window, made from the real "DLGMAIN" template and driven through
// MainDialogProc, with scripted dialogs and boxes and its own folder of generated save and quest files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "fixtures.h"
#include "save/save_layout.h"
#include "temp_dir.h"

// Every box and file dialog of the window, scripted and recorded.
extern FakeUi g_fake;

// The six quests of a save file as the test writes them and as the window should show them.
struct SaveQuests {
    uint16_t numbers[kSlotCount];
    const char* utf8Names[kSlotCount];  // stored in the file
    const char* shownNames[kSlotCount];  // code page 932, as the name boxes show them
};

extern const SaveQuests kQuestsA;
extern const SaveQuests kQuestsB;

// Expected error box texts, byte for byte.
extern const char kTextSaveCannotOpen100[];
extern const char kTextEncrypted200[];
extern const char kTextWrongSize300[];
extern const char kTextSaveCannotOpen400[];
extern const char kTextUpdateB00[];

// A pattern save file holding these quests.
Bytes MakeSave(const SaveQuests& quests);

// A path of this file's code page 932 literals as the program holds it: UTF-8, as the wide command line and
// dialogs give it.
std::string ProgramPath(const std::string& cp932);
std::wstring Cp932ToWide(const std::string& cp932);

// A drop of these paths as the shell hands it over (ANSI names, ended by an empty one).
HDROP MakeDrop(const std::vector<std::string>& paths);

// Every read of a file through the window's file calls fails (ERROR_READ_FAULT) until it is destroyed: the
// window's own table is the platform's with a read that fails, for a window made before or while it lives.
class FailingReads {
public:
    FailingReads();
    ~FailingReads();
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main window as WinMain does, with args (code page 932) as the program's arguments after its name.
    void CreateMainWindow(const std::vector<std::string>& args = {});
    // The same with the arguments as the program holds them: UTF-8, as the wide command line gives them.
    void CreateMainWindowWithProgramArgs(const std::vector<std::string>& args);
    void DestroyMainWindow();

    INT_PTR Command(WORD id);
    INT_PTR Drop(const std::vector<std::string>& paths);
    // Opens path (code page 932) through the Open command, as if the user chose it.
    INT_PTR OpenThroughDialog(const std::string& path);

    std::string Caption() const;
    std::string Text(int control) const;
    bool UpdateItemGrayed();

    // The twelve boxes show these quests, or are all empty.
    void ExpectShows(const SaveQuests& quests, const char* where);
    void ExpectEmpty(const char* where);
    // The only box was this error box, owned by the main window; the record is then cleared.
    void ExpectOnlyError(const char* text, const char* caption, const char* where);
    void ExpectNoBoxes(const char* where);

    // Puts a quest into one slot of the test's picture of a save file and writes the file.
    void ChangeSlotOnDisk(const std::string& path, Bytes* save, int slot, uint16_t number, const char* utf8Name);

    std::string Path(const std::string& name) const { return JoinPath(dir, name); }
    std::string CutLongPath() const;  // 259 bytes: the longest path the program keeps

public:  // the files, named in tables of cases
    std::string dir;
    std::string pathA, pathB, pathEncrypted, pathShort, pathMissing;
    std::string pathLong, pathCutLong;  // over 259 bytes, and its first 259 bytes: a copy of file B
    Bytes saveA, saveB;
    HWND window = NULL;
    std::vector<std::string> argStorage;
    std::vector<char*> argPointers;
};
