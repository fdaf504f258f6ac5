// The drop's two calls, DragQueryFileW and DragFinish, taken from the shell's library when a file is dropped
// rather than imported: the window takes files through its WS_EX_ACCEPTFILES style, which needs no call, and its
// start then does not load that library for a drop that may never come.
#pragma once

#include <windows.h>
#include <shellapi.h>

typedef UINT(WINAPI* DragQueryFileCall)(HDROP drop, UINT index, LPWSTR name, UINT size);
typedef void(WINAPI* DragFinishCall)(HDROP drop);

struct DropCalls {
    DragQueryFileCall queryFile;
    DragFinishCall finish;
};

// Fills calls from shell32.dll, loaded from the system folder at the first drop and kept for the run. Gives 1 when
// both calls were found; 0 when the library or one of them cannot be had.
int TakeDropCalls(DropCalls* calls);
