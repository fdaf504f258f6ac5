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
};

// The next stream the core opens on path with mode gets the fault, once.
void ArmStreamFault(const std::string& path, const char* mode, StreamFaultKind kind, long size = 0);
void DisarmStreamFaults();
// How many armed faults have been used.
int StreamFaultsUsed();
