// A stream's file pushed to the disk on Windows: the runtime's buffer, then the handle under it.
#include "platform/stream_flush.h"

#include <io.h>

#include <windows.h>

int FlushStreamToDisk(FILE* stream)
{
    if (fflush(stream) != 0) return 0;
    intptr_t handle = _get_osfhandle(_fileno(stream));
    if (handle == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return FlushFileBuffers((HANDLE)handle) != 0;
}
