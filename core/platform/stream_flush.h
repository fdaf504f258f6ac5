// Pushing what a stream wrote all the way to the disk, for the one write that goes into a file in place.
#pragma once

#include <stdio.h>

// Flushes the stream's buffer and then the system's own copy of the file to the disk (fsync, FlushFileBuffers).
// Gives 1 when both were done; 0 with the system's error left for DescribeFileFailure.
int FlushStreamToDisk(FILE* stream);
