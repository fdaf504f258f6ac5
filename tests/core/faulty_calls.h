// A table of file calls for the tests that cannot make a real file misbehave at the right moment: the platform's own
// calls on the test's real folder, with a fault put into one of them on cue. Another program shrinking a file
// between its size test and its read, a read that fails, a write that does not reach the disk, a close that fails,
// a new file the folder refuses, a move that fails. Hand kFaultyCalls to the core (QuestUi::files).
#pragma once

#include <string>

#include "platform/file_calls.h"

enum CallFaultKind {
    kOpenFails,          // an open of path for reading (not the held open of a size test) fails (EIO)
    kShrinkOnOpen,       // path is cut to `size` bytes just before such an open
    kReadFails,          // a read of a file opened at path fails (EIO)
    kInPlaceWriteFails,  // a write into path in place puts nothing in and fails (ENOSPC)
    kInPlaceCloseFails,  // the close of path after a write in place fails (EIO), every byte written
    kFreshFileRefused,   // the folder refuses the new file beside path (EACCES)
    kFreshFileFails,     // the new file beside path cannot be made (ENOSPC)
    kFlushFails,         // the flush of the new file beside path fails (EIO)
    kRenameFails,        // the new file cannot be moved over path (EIO)
};

// The next such call on path gets the fault, once.
void ArmCallFault(const std::string& path, CallFaultKind kind, long size = 0);
void DisarmCallFaults();
// How many armed faults have been used.
int CallFaultsUsed();

extern const StagedWriteCalls kFaultyCalls;
