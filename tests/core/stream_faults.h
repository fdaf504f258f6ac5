// Faults put into the streams that the core opens, for the tests that cannot make a real file misbehave at the
// right moment: another program shrinking a file between its size test and its read, a write that does not reach
// the disk, a close that fails.
#pragma once

#include <string>

enum StreamFaultKind {
    kFailOpen,      // the open fails
    kShrinkOnOpen,  // the file is cut to `size` bytes just before it is opened
    kFailWrite,     // the stream opens, but nothing written to it reaches the file
    kFailClose,     // everything is written, but closing reports a failure
    kFailRead,      // the stream opens, but a read reports an I/O error
    kNoFault,       // the stream opens as usual: lets an earlier open of the same file by
};

// The next stream the core opens on path with mode gets the fault, once.
void ArmStreamFault(const std::string& path, const char* mode, StreamFaultKind kind, long size = 0);

// Faults of a whole-file write onto a target, at the system call that the file layer makes.
enum FileFaultKind {
    kFreshFileRefused,  // the folder refuses the new file beside the target (EACCES)
    kFreshFileFails,    // the new file cannot be made (ENOSPC)
    kFlushFails,        // the new file's flush fails (EIO)
    kRenameFails,       // the new file cannot be moved over the target (EIO)
};

// The next such step for target gets the fault, once.
void ArmFileFault(const std::string& target, FileFaultKind kind);

void DisarmStreamFaults();
// How many armed faults have been used.
int StreamFaultsUsed();
