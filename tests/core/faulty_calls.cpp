// The platform's file calls with a fault put into one of them on cue (faulty_calls.h).
#include "faulty_calls.h"

#include <errno.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace {

struct Armed {
    std::string path;
    CallFaultKind kind;
    long size;
};
std::vector<Armed> armed;
int used = 0;

// What each open handle is: the path it was opened at (for a new file, the target it is made beside), and whether
// it was written in place.
struct Opened {
    std::string path;
    bool fresh;
    bool writtenInPlace;
};
std::map<intptr_t, Opened> opened;

const StagedWriteCalls& Real() { return kPlatformWriteCalls; }

// Takes the armed fault of kind on path; gives true when there was one.
bool Take(CallFaultKind kind, const std::string& path, long* size = nullptr)
{
    for (size_t i = 0; i < armed.size(); i++) {
        if (armed[i].kind != kind || armed[i].path != path) continue;
        if (size) *size = armed[i].size;
        armed.erase(armed.begin() + (long)i);
        used++;
        return true;
    }
    return false;
}

int Fails(int code, int* error)
{
    *error = code;
    return 0;
}

// The target whose fresh name path is: ".<name>.<letters>.tmp" beside it.
std::string TargetOfFresh(const std::string& fresh)
{
    for (const Armed& fault : armed) {
        const std::string& target = fault.path;
        size_t slash = target.rfind('/');
        std::string prefix = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".";
        if (fresh.compare(0, prefix.size(), prefix) == 0 && fresh.size() > prefix.size() + 4 &&
            fresh.compare(fresh.size() - 4, 4, ".tmp") == 0)
            return target;
    }
    return std::string();
}

int Open(const char* path, FileOpening how, FileHandle* file, int* error)
{
    long size = 0;
    if (how == kOpenToRead && Take(kOpenFails, path)) return Fails(EIO, error);
    if (how == kOpenToRead && Take(kShrinkOnOpen, path, &size) && truncate(path, size) != 0) return Fails(errno, error);
    if (!Real().open(path, how, file, error)) return 0;
    opened[file->value] = Opened{path, false, false};
    return 1;
}

int CreateNew(const char* path, const FileFacts* like, FileHandle* file, int* error)
{
    std::string target = TargetOfFresh(path);
    if (!target.empty() && Take(kFreshFileRefused, target)) {
        *error = EACCES;
        return kCallFolderRefused;
    }
    if (!target.empty() && Take(kFreshFileFails, target)) return Fails(ENOSPC, error);
    int made = Real().createNew(path, like, file, error);
    if (made == kCallDone) opened[file->value] = Opened{target, true, false};
    return made;
}

int MoveOver(const char* from, const char* to, char* displaced, int* error)
{
    displaced[0] = '\0';
    if (Take(kRenameFails, to)) return Fails(EIO, error);
    return Real().moveOver(from, to, displaced, error);
}

int Read(FileHandle file, void* buffer, size_t size, size_t* got, int* error)
{
    *got = 0;
    if (Take(kReadFails, opened[file.value].path)) return Fails(EIO, error);
    return Real().read(file, buffer, size, got, error);
}

int WriteAt(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written, int* error)
{
    *written = 0;
    Opened& what = opened[file.value];
    if (Take(kInPlaceWriteFails, what.path)) return Fails(ENOSPC, error);
    what.writtenInPlace = true;
    return Real().writeAt(file, offset, data, size, written, error);
}

int Flush(FileHandle file, int* error)
{
    const Opened& what = opened[file.value];
    if (what.fresh && Take(kFlushFails, what.path)) return Fails(EIO, error);
    return Real().flush(file, error);
}

// The handle is let go whatever the close gives, as the real one is.
int Close(FileHandle file, int* error)
{
    Opened what = opened[file.value];
    opened.erase(file.value);
    int closed = Real().close(file, error);
    if (what.writtenInPlace && Take(kInPlaceCloseFails, what.path)) return Fails(EIO, error);
    return closed;
}

const StagedWriteCalls MakeFaultyCalls()
{
    StagedWriteCalls calls = kPlatformWriteCalls;
    calls.open = Open;
    calls.createNew = CreateNew;
    calls.moveOver = MoveOver;
    calls.read = Read;
    calls.writeAt = WriteAt;
    calls.flush = Flush;
    calls.close = Close;
    return calls;
}

}  // namespace

void ArmCallFault(const std::string& path, CallFaultKind kind, long size) { armed.push_back(Armed{path, kind, size}); }

void DisarmCallFaults()
{
    armed.clear();
    used = 0;
}

int CallFaultsUsed() { return used; }

extern const StagedWriteCalls kFaultyCalls = MakeFaultyCalls();
