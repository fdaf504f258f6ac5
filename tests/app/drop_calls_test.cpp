// The drop's calls found in a process that has not loaded the shell's library, as the window's own start has not
// where the file dialogs' library does not import it: loaded from the system folder, both work on a real drop.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h> // DROPFILES

#include <string.h>

#include <gtest/gtest.h>

#include "drop_calls.h"

namespace
{

HDROP MakeWideDrop(const wchar_t* first, const wchar_t* second)
{
    size_t units = wcslen(first) + 1 + wcslen(second) + 1 + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    char* base = (char*)GlobalLock(memory);
    DROPFILES* header = (DROPFILES*)base;
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    wchar_t* names = (wchar_t*)(base + sizeof(DROPFILES));
    wcscpy(names, first);
    wcscpy(names + wcslen(first) + 1, second);
    GlobalUnlock(memory);
    return (HDROP)memory;
}

TEST(DropCalls, LoadedAtTheFirstDropAndKept)
{
    ASSERT_EQ(GetModuleHandleW(L"shell32.dll"), (HMODULE)NULL) << "this test's process must not import shell32";
    DropCalls calls;
    ASSERT_EQ(TakeDropCalls(&calls), 1);
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    ASSERT_NE(shell, (HMODULE)NULL);
    wchar_t loadedFrom[MAX_PATH], system[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(shell, loadedFrom, MAX_PATH), 0u);
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    EXPECT_EQ(_wcsnicmp(loadedFrom, system, wcslen(system)), 0) << "not the system folder's shell32.dll";

    HDROP drop = MakeWideDrop(L"C:\\saves\\セーブ.bin", L"C:\\other.bin");
    EXPECT_EQ(calls.queryFile(drop, 0xFFFFFFFF, NULL, 0), 2u);
    wchar_t name[MAX_PATH] = L"";
    EXPECT_EQ(calls.queryFile(drop, 0, name, MAX_PATH), wcslen(L"C:\\saves\\セーブ.bin"));
    EXPECT_STREQ(name, L"C:\\saves\\セーブ.bin");
    calls.finish(drop);

    // The next drop finds the library loaded, and the same calls in it.
    DropCalls again;
    ASSERT_EQ(TakeDropCalls(&again), 1);
    EXPECT_EQ(again.queryFile, calls.queryFile);
    EXPECT_EQ(again.finish, calls.finish);
    EXPECT_EQ(GetModuleHandleW(L"shell32.dll"), shell);
}

} // namespace
