// The drop's calls from shell32.dll, found when a file is dropped.
#include "drop_calls.h"

#include <wchar.h>

// Whoever loaded the library first (the file dialogs' library imports it on some systems) keeps it loaded; one
// this loads is never let go, so that the calls found stay valid.
static HMODULE ShellLibrary()
{
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell) return shell;
    // By its full path in the system folder: never a file of that name beside the program or in the current one.
    static const wchar_t kName[] = L"\\shell32.dll";
    wchar_t path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + wcslen(kName) >= MAX_PATH) return NULL;
    wcscpy(path + length, kName);
    return LoadLibraryW(path);
}

int TakeDropCalls(DropCalls* calls)
{
    HMODULE shell = ShellLibrary();
    // GetProcAddress gives every call one type; each one's own is the one its header declares.
    calls->queryFile = shell ? (DragQueryFileCall)(void*)GetProcAddress(shell, "DragQueryFileW") : NULL;
    calls->finish = shell ? (DragFinishCall)(void*)GetProcAddress(shell, "DragFinish") : NULL;
    return calls->queryFile && calls->finish;
}
