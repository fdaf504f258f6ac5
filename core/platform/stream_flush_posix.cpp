// A stream's file pushed to the disk outside Windows.
#include "platform/stream_flush.h"

#include <unistd.h>

int FlushStreamToDisk(FILE* stream)
{
    if (fflush(stream) != 0) return 0;
    int fd = fileno(stream);
    return fd >= 0 && fsync(fd) == 0;
}
