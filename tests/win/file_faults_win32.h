// A fault point in the platform's file access on Windows, for tests only: the real file_access_win32.cpp compiled
// once more with its Win32 and runtime calls routed through this layer (file_faults_win32.cpp). The shipped core
// has none of it.
#pragma once

#include <string>

enum Win32FaultKind {
    kWin32CreateFails,     // the new file beside the target cannot be made (ERROR_DISK_FULL)
    kWin32FolderRefuses,   // the folder takes no new file (ERROR_ACCESS_DENIED)
    kWin32WriteFails,      // writing the new file fails (ERROR_DISK_FULL)
    kWin32FlushFails,      // flushing the new file fails (ERROR_WRITE_FAULT)
    kWin32ReplaceFails,    // ReplaceFileA leaves both files as they were (ERROR_UNABLE_TO_REMOVE_REPLACED)
    kWin32ReplaceHalfWay,  // ReplaceFileA moves the target to the backup name, then fails to move the new file in
                           // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
    kWin32MoveFails,       // moving the new file to a missing target fails (ERROR_ACCESS_DENIED)
    kWin32ReadFails,       // the next stream opened for reading reports an error on every read
};

// The next such step gets the fault, once.
void ArmWin32Fault(Win32FaultKind kind);
void DisarmWin32Faults();
// How many armed faults have been used.
int Win32FaultsUsed();
