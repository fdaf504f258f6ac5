// The platform's file access for the fault tests: the real POSIX code, with a fault layer on OpenStream and on the
// system calls of its whole-file writes. Every function of the file access is defined here, so the core library's
// own object is never linked in beside it.
#include "platform/file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// These are declared ahead of the macros because the included source calls them under the names
// open, fsync and rename. Their definitions come after the #undef lines, so the same names inside
// them reach the real system calls.
static int FaultyOpen(const char* path, int flags, ...);
static int FaultyFsync(int fd);
static int FaultyRename(const char* from, const char* to);
#define open FaultyOpen
#define fsync FaultyFsync
#define rename FaultyRename
// The real functions get a Posix prefix here, which leaves the public names free for the wrappers
// at the end.
#define OpenStream PosixOpenStream
#define OpenExclusiveFile PosixOpenExclusiveFile
#define ExclusiveFileSize PosixExclusiveFileSize
#define CloseExclusiveFile PosixCloseExclusiveFile
#define IsSameFile PosixIsSameFile
#include "platform/file_access_posix.cpp"
#undef open
#undef fsync
#undef rename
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

// Path and mode are matched as exact strings, so a fault armed for "rb" is not taken by an "r+b"
// open. Only kShrinkOnOpen reads size.
struct ArmedFault {
    std::string path;
    std::string mode;
    StreamFaultKind kind;
    long size;
};

// Order matters: the oldest match is taken first. Arming kNoFault and then kFailWrite on one path
// and mode lets the first open by and spoils the second.
std::vector<ArmedFault> armed;
// Counts faults taken from both lists, kNoFault included.
int used = 0;

struct ArmedFileFault {
    std::string target;
    FileFaultKind kind;
};

std::vector<ArmedFileFault> armedFiles;
std::vector<std::string> freshNames;  // by descriptor: the new file's target, for its flush

// Takes the armed fault of kind whose target the test gave; the fresh file of a target lies beside it as
// ".<name>.<letters>.tmp".
bool TakeFileFault(FileFaultKind kind, const std::string& target)
{
    for (size_t i = 0; i < armedFiles.size(); i++) {
        if (armedFiles[i].kind != kind || armedFiles[i].target != target) continue;
        armedFiles.erase(armedFiles.begin() + (long)i);
        used++;
        return true;
    }
    return false;
}

bool IsFreshNameOf(const std::string& fresh, const std::string& target)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the folder part is empty and
    // the whole target is the name.
    size_t slash = target.rfind('/');
    std::string prefix = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".";
    // The length test demands at least one letter between the prefix and ".tmp". For "/t/save.bin"
    // the prefix has 13 characters, so "/t/.save.bin.tmp" with 16 is refused and
    // "/t/.save.bin.aB3.tmp" with 20 passes.
    return fresh.compare(0, prefix.size(), prefix) == 0 && fresh.size() > prefix.size() + 4 &&
           fresh.compare(fresh.size() - 4, 4, ".tmp") == 0;
}

// Finds a target only while some file fault for it is still armed; otherwise the empty result lets
// the open pass untracked.
std::string TargetOfFresh(const std::string& fresh)
{
    for (const ArmedFileFault& fault : armedFiles)
        if (IsFreshNameOf(fresh, fault.target)) return fault.target;
    return std::string();
}

// Allocated by OpenStream as the cookie of the stream it returns, and deleted by FaultyClose.
struct FaultyStream {
    FILE* real;
    StreamFaultKind kind;
};

ssize_t FaultyRead(void* cookie, char* buffer, size_t size)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    if (stream->kind == kFailRead) {
        errno = EIO;
        return -1;
    }
    size_t n = fread(buffer, 1, size, stream->real);
    // A count of 0 from fread means either end of file or an error; only the error may become -1.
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
    // Flushed at once, so that a real failure shows in this write and not later at the close.
    if (fflush(stream->real) != 0) return 0;
    return (ssize_t)n;
}

int FaultySeek(void* cookie, off64_t* offset, int whence)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    // A cookie's seek must hand the resulting position back through offset, hence the ftello after
    // the move.
    if (fseeko(stream->real, *offset, whence) != 0) return -1;
    *offset = ftello(stream->real);
    return 0;
}

int FaultyClose(void* cookie)
{
    FaultyStream* stream = (FaultyStream*)cookie;
    // The real stream is closed even when a failure is to be reported, so its bytes are in the
    // file and its descriptor is released.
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

void ArmFileFault(const std::string& target, FileFaultKind kind) { armedFiles.push_back(ArmedFileFault{target, kind}); }

void DisarmStreamFaults()
{
    armed.clear();
    armedFiles.clear();
    used = 0;
}

static int FaultyOpen(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = (mode_t)va_arg(args, int);
        va_end(args);
    }
    // O_EXCL marks the creation of a fresh file. The target is looked up before any fault is
    // taken, since taking the last one would make the lookup come back empty.
    std::string target = (flags & O_EXCL) ? TargetOfFresh(path) : std::string();
    if (!target.empty()) {
        if (TakeFileFault(kFreshFileRefused, target)) {
            errno = EACCES;
            return -1;
        }
        if (TakeFileFault(kFreshFileFails, target)) {
            errno = ENOSPC;
            return -1;
        }
    }
    int fd = open(path, flags, mode);
    if (fd >= 0 && !target.empty()) {
        // Descriptor 5 needs six entries; the ones between stay empty, which means not tracked.
        if (freshNames.size() <= (size_t)fd) freshNames.resize((size_t)fd + 1);
        freshNames[(size_t)fd] = target;
    }
    return fd;
}

static int FaultyFsync(int fd)
{
    if (fd >= 0 && (size_t)fd < freshNames.size() && !freshNames[(size_t)fd].empty()) {
        std::string target = freshNames[(size_t)fd];
        // Forgotten at its first flush, so a later file given the same descriptor number is not
        // mistaken for this one.
        freshNames[(size_t)fd].clear();
        if (TakeFileFault(kFlushFails, target)) {
            errno = EIO;
            return -1;
        }
    }
    return fsync(fd);
}

static int FaultyRename(const char* from, const char* to)
{
    // Matched on the destination. Failing before the real call leaves both files where they were.
    if (TakeFileFault(kRenameFails, to)) {
        errno = EIO;
        return -1;
    }
    return rename(from, to);
}

int StreamFaultsUsed() { return used; }

FILE* OpenStream(const char* path, const char* mode)
{
    for (size_t i = 0; i < armed.size(); i++) {
        if (armed[i].path != path || armed[i].mode != mode) continue;
        // Copied first, because the erase destroys the element.
        ArmedFault fault = armed[i];
        armed.erase(armed.begin() + (long)i);
        used++;
        switch (fault.kind) {
        case kNoFault:
            return PosixOpenStream(path, mode);
        case kFailOpen:
            return NULL;
        case kShrinkOnOpen:
            // The cut comes after the caller's own size test, so the stream opened next meets a
            // shorter file than was measured.
            if (truncate(path, fault.size) != 0) return NULL;
            return PosixOpenStream(path, mode);
        case kFailWrite:
        case kFailClose:
        case kFailRead: {
            // The real file is opened first, so one that cannot be opened still fails as an
            // ordinary open does.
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
