// A write by the window goes into the save's history as every write does: sorvane-cli.exe lists it and puts the
// save as it was back. The history's folder has a name that code page 932 cannot spell.
#include <windows.h>

#include <string>

#include "resource.h"
#include "window_fixture.h"

namespace {

// Points SORVANE_HISTORY at a folder for this process and the programs it starts, and puts it back.
struct HistoryVariable {
    explicit HistoryVariable(const std::wstring& folder)
    {
        DWORD length = GetEnvironmentVariableW(L"SORVANE_HISTORY", before, sizeof before / sizeof before[0]);
        had = length > 0 && length < sizeof before / sizeof before[0];
        SetEnvironmentVariableW(L"SORVANE_HISTORY", folder.c_str());
    }
    ~HistoryVariable() { SetEnvironmentVariableW(L"SORVANE_HISTORY", had ? before : NULL); }
    wchar_t before[1024];
    bool had;
};

// Runs sorvane-cli.exe with arguments, stdout and stderr into the file at outPath, stdin from NUL; gives its exit
// code, or -1 when it did not start.
int RunCli(const std::string& arguments, const std::string& outPath)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, NULL);
    HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, NULL);
    if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::string line = std::string("\"") + SORVANE_CLI_PROGRAM + "\" " + arguments;
    PROCESS_INFORMATION process;
    BOOL started = CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process);
    CloseHandle(out);
    CloseHandle(in);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return (int)code;
}

std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class WindowHistoryTest : public MainWindowTest {
};

TEST_F(WindowHistoryTest, AWriteByTheWindowIsListedAndPutBackByTheCommandLine)
{
    HistoryVariable history(Cp932ToWide(dir) + L"\\履歴-사막");
    CreateMainWindow({pathA});
    Bytes quest = PatternQuest(3, 733, u8"窓から書いた依頼");
    std::string questPath = Path("in.que");
    ASSERT_TRUE(WriteFileBytes(questPath, quest));
    QueueFile(&g_fake, questPath);
    QueueAnswer(&g_fake, true);
    EXPECT_EQ(Command(IDC_SLOT3_WRITE), TRUE);
    ASSERT_EQ(g_fake.boxes.size(), 1u) << "the question and no error box";
    EXPECT_EQ(g_fake.boxes[0].kind, kFakeQuestionBox);
    ASSERT_FALSE(FileBytes(pathA) == saveA) << "the window wrote the save";

    std::string out = Path("out.txt");
    ASSERT_EQ(RunCli("history \"" + pathA + "\" --json", out), 0) << TextOf(FileBytes(out));
    std::string listed = TextOf(FileBytes(out));
    EXPECT_NE(listed.find("{\"id\":1,"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("{\"id\":2,"), std::string::npos) << "one write, one version: " << listed;
    EXPECT_NE(listed.find("\"slots\":[{\"slot\":3,\"now\":{\"number\":733,"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\\\\\xE5\xB1\xA5\xE6\xAD\xB4-\xEC\x82\xAC\xEB\xA7\x89\\\\"), std::string::npos) << "the history where it was set: " << listed;

    ASSERT_EQ(RunCli("restore \"" + pathA + "\" --from 1 -y", out), 0) << TextOf(FileBytes(out));
    EXPECT_TRUE(FileBytes(pathA) == saveA) << "the save as it was before the window's write";
    ASSERT_EQ(RunCli("history \"" + pathA + "\" --json", out), 0) << TextOf(FileBytes(out));
    EXPECT_NE(TextOf(FileBytes(out)).find("{\"id\":2,"), std::string::npos) << "the restore kept the save it replaced";
}

}  // namespace
