// A fault point in the platform's file access on Windows, for tests only: the real file_access_win32.cpp compiled
// once more with its Win32 and runtime calls routed through this layer (file_faults_win32.cpp). The shipped core
// has none of it.
#pragma once

#include <string>

enum Win32FaultKind {
    kWin32LookFails,       // looking whether the target exists fails (ERROR_READ_FAULT)
    kWin32CreateFails,     // the new file beside the target cannot be made (ERROR_DISK_FULL)
    kWin32FolderRefuses,   // the folder takes no new file (ERROR_WRITE_PROTECT)
    kWin32WriteFails,      // writing the new file or a copy fails (ERROR_DISK_FULL)
    kWin32FlushFails,      // flushing the new file or a copy fails (ERROR_WRITE_FAULT)
    kWin32AttributesFail,  // carrying the attributes over, or clearing a backup's read-only one, fails
                           // (ERROR_WRITE_FAULT)
    kWin32ProbeFails,      // opening the target to see that it may be replaced fails (ERROR_WRITE_FAULT)
    kWin32LinkFails,       // linking the former file under a fresh name fails (ERROR_WRITE_FAULT)
    kWin32NoLinks,         // the volume has no links (ERROR_NOT_SUPPORTED): the former file is copied instead
    kWin32MoveFails,       // moving the new file over its target fails (ERROR_WRITE_FAULT)
    kWin32BackupMoveFails, // moving the former file to "<target>.bak" fails (ERROR_WRITE_FAULT)
    kWin32RemoveFails,     // removing a former file or what is left fails (ERROR_WRITE_FAULT)
    kWin32MarkFails,       // marking a former file to go once closed fails (ERROR_WRITE_FAULT)
    kWin32ReadFails,       // the next read of a file reports an error (ERROR_READ_FAULT)
    // What a file server that reports a later step's error does: the call is made, and then said to have failed.
    kWin32MoveDoneButFails,   // a move over a target is made, and fails (ERROR_WRITE_FAULT)
    kWin32RemoveDoneButFails, // a file is removed, and that fails (ERROR_WRITE_FAULT)
    kWin32LinkDoneButFails,   // a second name is made, and that fails (ERROR_WRITE_FAULT)
};

// The next such step after the first skip of them gets the fault, once.
void ArmWin32Fault(Win32FaultKind kind, int skip = 0);
// The same step ends the process at once (TerminateProcess), as a crash or a power cut would.
void ArmWin32Kill(Win32FaultKind kind, int skip = 0);
void DisarmWin32Faults();
// How many armed faults have been used.
int Win32FaultsUsed();
