// The platform's file access for the fault tests: the real POSIX code, with a fault layer on OpenStream. Every
// function of the file access is defined here, so the core library's own object is never linked in beside it.
#include "platform/file_access.h"

#define OpenStream PosixOpenStream
#define OpenExclusiveFile PosixOpenExclusiveFile
#define ExclusiveFileSize PosixExclusiveFileSize
#define CloseExclusiveFile PosixCloseExclusiveFile
#define IsSameFile PosixIsSameFile
#include "platform/file_access_posix.cpp"
#undef OpenStream
#undef OpenExclusiveFile
#undef ExclusiveFileSize
#undef CloseExclusiveFile
#undef IsSameFile

#include <errno.h>
#include <string.h>

#include <vector>

#include "stream_faults.h"

namespace {

struct ArmedFault {
    std::string path;
    std::string mode;
    StreamFaultKind kind;
    long size;
};

std::vector<ArmedFault> armed;
int used = 0;

struct FaultyStream {
    FILE* real;
    StreamFaultKind kind;
};

ssize_t FaultyRead(void* cookie, char* buffer, size_t size)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    size_t n = fread(buffer, 1, size, stream->real);
    return n == 0 && ferror(stream->real) ? -1 : (ssize_t)n;
}

ssize_t FaultyWrite(void* cookie, const char* buffer, size_t size)
{
    // A cookie's write tells of a failure by giving 0, never a negative count.
    FaultyStream* stream = (FaultyStream*)cookie;
    if (stream->kind == kFailWrite) {
        errno = ENOSPC;
        return 0;
    }
    size_t n = fwrite(buffer, 1, size, stream->real);
    if (fflush(stream->real) != 0) return 0;
    return (ssize_t)n;
}

int FaultySeek(void* cookie, off64_t* offset, int whence)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    if (fseeko(stream->real, *offset, whence) != 0) return -1;
    *offset = ftello(stream->real);
    return 0;
}

int FaultyClose(void* cookie)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    int closed = fclose(stream->real);
    bool fail = stream->kind == kFailClose;
    delete stream;
    if (fail) {
        errno = EIO;
        return -1;
    }
    return closed;
}

}  // namespace

void ArmStreamFault(const std::string& path, const char* mode, StreamFaultKind kind, long size)
{
    armed.push_back(ArmedFault{path, mode, kind, size});
}

void DisarmStreamFaults()
{
    armed.clear();
    used = 0;
}

int StreamFaultsUsed() { return used; }

FILE* OpenStream(const char* path, const char* mode)
{
    for (size_t i = 0; i < armed.size(); i++) {
        if (armed[i].path != path || armed[i].mode != mode) continue;
        ArmedFault fault = armed[i];
        armed.erase(armed.begin() + (long)i);
        used++;
        switch (fault.kind) {
        case kFailOpen:
            return NULL;
        case kShrinkOnOpen:
            if (truncate(path, fault.size) != 0) return NULL;
            return PosixOpenStream(path, mode);
        case kFailWrite:
        case kFailClose: {
            FILE* real = PosixOpenStream(path, mode);
            if (!real) return NULL;
            cookie_io_functions_t io = {FaultyRead, FaultyWrite, FaultySeek, FaultyClose};
            FILE* stream = fopencookie(new FaultyStream{real, fault.kind}, mode, io);
            return stream;
        }
        }
    }
    return PosixOpenStream(path, mode);
}

int OpenExclusiveFile(const char* path, ExclusiveFile* file) { return PosixOpenExclusiveFile(path, file); }

uint64_t ExclusiveFileSize(const ExclusiveFile* file) { return PosixExclusiveFileSize(file); }

void CloseExclusiveFile(ExclusiveFile* file) { PosixCloseExclusiveFile(file); }

int IsSameFile(const char* a, const char* b) { return PosixIsSameFile(a, b); }
