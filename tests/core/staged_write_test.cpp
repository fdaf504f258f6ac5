// The staged write's steps driven through a table of fake file calls: a folder in memory with links, read-only
// files, all-or-none removal and the page's rename (its file system keeps a file a rename replaced, so its call
// moves that file aside first), in the manners of POSIX, Windows, Windows on a volume without links, and the page.
// Every kind of write runs once clean, then with each of its calls failing in turn (the folder is then as it was and
// the error is the one the call gave), then stopped dead at each call as a kill would stop it (every file old or new,
// the save never missing), and run again (the folder then ends as after one clean run: the save new, the backup the
// save as it was), then with every pair of its calls failing. Restore, and the first step of every write that
// finishes a restore cut short, run with every pair of their calls failing too.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fresh_name.h"
#include "ops/save_restore.h"
#include "save/save_layout.h"
#include "write/save_history.h"
#include "write/staged_write.h"

namespace
{

enum Manner { kPosix, kWindows, kWindowsWithoutLinks, kPage, kPosixWithoutExchange };
const char* const kMannerNames[] = {"POSIX", "Windows", "Windows without links", "page",
                                    "POSIX on a file system that cannot swap names"};

enum { kInjected = 7001, kKilled = 7002, kMissing = 7003, kDenied = 7004, kTaken = 7005, kTooLong = 7006 };

struct Node {
    std::string bytes;
    bool readOnly;
    bool folder = false;
};
typedef std::shared_ptr<Node> NodeRef;

struct Open {
    NodeRef node;
    size_t at;
    bool reading;
};

// What a look tells of a node: its identity is the node itself.
void FactsOf(const NodeRef& node, FileFacts* facts)
{
    memset(facts, 0, sizeof *facts);
    facts->exists = 1;
    facts->kind = node->folder ? kKindFolder : kKindRegular;
    facts->size = node->bytes.size();
    facts->identity.volume = 1;
    facts->identity.index = (uint64_t)(uintptr_t)node.get();
    facts->mode = node->readOnly ? 1 : 0;
}

// The folder and the fault plan the calls below work on.
struct Fake {
    Manner manner;
    std::map<std::string, NodeRef> names;
    std::map<std::string, NodeRef> ghosts; // the page: files a rename replaced, back once the name is removed
    std::map<intptr_t, Open> open;
    intptr_t nextHandle = 1;
    int error = 0;
    uint64_t seed = 0;
    long calls = 0;
    long failAt = 0; // the call (from 1) that fails with kInjected
    long failAlsoAt = 0; // a second call that fails so
    long killAt = 0; // the call at which the process ends: it and every later call do nothing
    bool dead = false;
    bool folderRefuses = false; // the folder takes no new file, as a read-only folder is to its user
    std::string vanishBeforeMoveTo; // another program removes the source of the next move to this name first
    std::vector<std::string> log;
};
Fake fake;

// Counts the call; gives false when it is to fail (or the process is gone).
bool Enter(const char* name)
{
    fake.calls++;
    fake.log.push_back(name);
    if (fake.calls == fake.killAt) fake.dead = true;
    if (fake.dead) {
        fake.error = kKilled;
        return false;
    }
    if (fake.calls == fake.failAt || fake.calls == fake.failAlsoAt) {
        fake.error = kInjected;
        return false;
    }
    return true;
}

int Failing(int code)
{
    fake.error = code;
    return 0;
}

NodeRef Find(const char* path)
{
    auto it = fake.names.find(path);
    return it == fake.names.end() ? NodeRef() : it->second;
}

// The mode a look gives a read-only file, as Windows gives its attributes.
const uint32_t kReadOnlyMode = 1;

uint64_t FreshSeed(void) { return ++fake.seed * 7919; }

int Look(const char* path, FileFacts* facts)
{
    if (!Enter("look")) return 0;
    memset(facts, 0, sizeof *facts);
    NodeRef node = Find(path);
    if (node) FactsOf(node, facts);
    return 1;
}

int MayWrite(const char* path)
{
    if (!Enter("mayWrite")) return 0;
    NodeRef node = Find(path);
    if (!node) return Failing(kMissing);
    return node->readOnly ? Failing(kDenied) : 1;
}

// The new file is made with the attributes (or mode) of like, read-only too, and still written through its handle.
int CreateNew(const char* path, const FileFacts* like, FileHandle* handle)
{
    if (!Enter("createNew")) return 0;
    if (fake.folderRefuses) {
        fake.error = kDenied;
        return kCallFolderRefused;
    }
    if (Find(path)) {
        fake.error = kTaken;
        return kCallNameTaken;
    }
    NodeRef node = std::make_shared<Node>(Node{std::string(), like && (like->mode & kReadOnlyMode)});
    fake.names[path] = node;
    intptr_t file = fake.nextHandle++;
    handle->value = file;
    fake.open[file] = Open{node, 0, false};
    return kCallDone;
}

int Write(FileHandle file, const void* data, size_t size)
{
    if (!Enter("write")) return 0;
    fake.open.at(file.value).node->bytes.append((const char*)data, size);
    return 1;
}

int Flush(FileHandle) { return Enter("flush") ? 1 : 0; }

// A handle goes with its process, whatever the close gives.
int Close(FileHandle file)
{
    bool reading = fake.open.at(file.value).reading;
    fake.open.erase(file.value);
    return Enter(reading ? "close after reading" : "close") ? 1 : 0;
}

int OpenFile(const char* path, FileOpening how, FileHandle* handle)
{
    if (!Enter(how == kOpenToUpdate ? "openUpdate" : "openRead")) return 0;
    NodeRef node = Find(path);
    if (!node) return Failing(kMissing);
    intptr_t file = fake.nextHandle++;
    handle->value = file;
    fake.open[file] = Open{node, 0, how != kOpenToUpdate};
    return 1;
}

int Facts(FileHandle file, FileFacts* facts)
{
    if (!Enter("facts")) return 0;
    FactsOf(fake.open.at(file.value).node, facts);
    return 1;
}

int Seek(FileHandle file, uint64_t offset)
{
    if (!Enter("seek")) return 0;
    fake.open.at(file.value).at = (size_t)offset;
    return 1;
}

int WriteAt(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written)
{
    *written = 0;
    if (!Enter("writeAt")) return 0;
    std::string& bytes = fake.open.at(file.value).node->bytes;
    if (bytes.size() < offset + size) bytes.resize((size_t)offset + size);
    bytes.replace((size_t)offset, size, (const char*)data, size);
    *written = size;
    return 1;
}

int Read(FileHandle file, void* buffer, size_t size, size_t* got)
{
    if (!Enter("read")) return 0;
    Open& handle = fake.open.at(file.value);
    // Small pieces of a small file, so that a read in the middle of a file can fail too; a save-sized file in the
    // reader's own pieces.
    size_t left = handle.at < handle.node->bytes.size() ? handle.node->bytes.size() - handle.at : 0;
    *got = left < size ? left : size;
    if (*got > 4 && handle.node->bytes.size() < 1000) *got = 4;
    memcpy(buffer, handle.node->bytes.data() + handle.at, *got);
    handle.at += *got;
    return 1;
}

int Carry(const char* path, const FileFacts*, int* ownerNotKept)
{
    if (!Enter("carry")) return 0;
    *ownerNotKept = 0;
    return Find(path) ? 1 : Failing(kMissing);
}

int Link(const char* existing, const char* name)
{
    if (!Enter("link")) return 0;
    if (fake.manner == kWindowsWithoutLinks || fake.manner == kPage) {
        fake.error = kDenied;
        return kCallNoLinks;
    }
    NodeRef node = Find(existing);
    if (!node) return Failing(kMissing);
    if (Find(name)) {
        fake.error = kTaken;
        return kCallNameTaken;
    }
    fake.names[name] = node;
    return kCallDone;
}

int ReadyToReplace(const char* path)
{
    if (!Enter("readyToReplace")) return 0;
    return Find(path) ? 1 : Failing(kMissing);
}

// The file system's rename. As the real calls do, Windows' move takes a read-only file under to out of the way; the
// page's in-memory files keep a file that a rename replaced, which comes back once the new one is removed.
int Rename(const char* call, const char* from, const char* to)
{
    if (!Enter(call)) return 0;
    NodeRef node = Find(from);
    if (!node) return Failing(kMissing);
    NodeRef replaced = Find(to);
    if (replaced && fake.manner == kPage && replaced != node) fake.ghosts[to] = replaced;
    fake.names.erase(from);
    fake.names[to] = node;
    return 1;
}

int Remove(const char* path);

// The page's move, as its rename call makes it: a file under to goes aside first, so that no rename goes over
// another file, and is removed once the new one is in place, or put back when it cannot be, and named when it will
// not go back either. Each step is a call of its own that can fail.
int PageMoveOver(const char* from, const char* to, char* displaced)
{
    if (!Enter("look before moving")) return 0;
    if (!Find(to)) return Rename("moveOver", from, to);
    char aside[kStagedPathSize];
    MakeFreshName(to, "/", ".", FreshSeed(), aside, sizeof aside);
    if (!Rename("moveOver aside", to, aside)) return 0;
    if (!Rename("moveOver", from, to)) {
        int code = fake.error;
        if (!Rename("moveOver back", aside, to)) snprintf(displaced, kStagedPathSize, "%s", aside);
        fake.error = code;
        return 0;
    }
    (void)Remove(aside);
    return 1;
}

int MoveOver(const char* from, const char* to, char* displaced)
{
    displaced[0] = '\0';
    if (!fake.vanishBeforeMoveTo.empty() && fake.vanishBeforeMoveTo == to) {
        fake.names.erase(from);
        fake.vanishBeforeMoveTo.clear();
    }
    return fake.manner == kPage ? PageMoveOver(from, to, displaced) : Rename("moveOver", from, to);
}

int Remove(const char* path)
{
    if (!Enter("remove")) return 0;
    fake.names.erase(path);
    auto ghost = fake.ghosts.find(path);
    if (ghost != fake.ghosts.end()) {
        fake.names[path] = ghost->second;
        fake.ghosts.erase(ghost);
    }
    return 1;
}

// All or none, as the real call's marks are.
int RemoveTogether(const StagedFile* files, int count, int* failed)
{
    if (!Enter("removeTogether")) {
        *failed = 0;
        return 0;
    }
    for (int i = 0; i < count; i++)
        if (files[i].previous[0]) fake.names.erase(files[i].previous);
    return 1;
}

void FlushFolder(const char*) { Enter("flushFolder"); }

// Linux's swap of two names in one step; a file system that cannot says so and changes nothing.
int Exchange(const char* a, const char* b)
{
    if (!Enter("exchange")) return kCallFailed;
    if (fake.manner == kPosixWithoutExchange) {
        fake.error = kDenied;
        return kCallUnsupported;
    }
    NodeRef first = Find(a), second = Find(b);
    if (!first || !second) return Failing(kMissing);
    fake.names[a] = second;
    fake.names[b] = first;
    return kCallDone;
}

// The folder part of a name: up to its last '/', or "" for a name of the top folder.
std::string FolderPart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The entries of the folder that holds path.
int ListFolder(const char* path, void (*visit)(void* context, const char* name), void* context)
{
    if (!Enter("listFolder")) return 0;
    const std::string folder = FolderPart(path);
    if (!folder.empty()) {
        NodeRef node = Find(folder.substr(0, folder.size() - 1).c_str());
        if (!node || !node->folder) return Failing(kMissing);
    }
    std::vector<std::string> names;
    for (const auto& entry : fake.names)
        if (FolderPart(entry.first) == folder) names.push_back(entry.first.substr(folder.size()));
    for (const std::string& name : names) visit(context, name.c_str());
    return 1;
}

int MakeFolder(const char* path)
{
    if (!Enter("makeFolder")) return 0;
    NodeRef node = Find(path);
    if (node) return node->folder ? 1 : Failing(kTaken);
    const std::string above = FolderPart(path);
    if (!above.empty()) {
        NodeRef parent = Find(above.substr(0, above.size() - 1).c_str());
        if (!parent || !parent->folder) return Failing(kMissing);
    }
    if (fake.folderRefuses) return Failing(kDenied);
    fake.names[path] = std::make_shared<Node>(Node{std::string(), false, true});
    return 1;
}

// The calls as the table takes them: the system's code of a call that was not done goes back as its error.
int Told(int result, int* error)
{
    if (result != kCallDone) *error = fake.error;
    return result;
}
int LookCall(const char* path, FileFacts* facts, int* error) { return Told(Look(path, facts), error); }
int MayWriteCall(const char* path, int* error) { return Told(MayWrite(path), error); }
int OpenCall(const char* path, FileOpening how, FileHandle* file, int* error)
{
    return Told(OpenFile(path, how, file), error);
}
int CreateNewCall(const char* path, const FileFacts* like, FileHandle* file, int* error)
{
    return Told(CreateNew(path, like, file), error);
}
int CarryCall(const char* path, const FileFacts* facts, int* ownerNotKept, int* error)
{
    return Told(Carry(path, facts, ownerNotKept), error);
}
int LinkCall(const char* existing, const char* name, int* error) { return Told(Link(existing, name), error); }
int ReadyToReplaceCall(const char* path, int* error) { return Told(ReadyToReplace(path), error); }
int MoveOverCall(const char* from, const char* to, char* displaced, int* error)
{
    return Told(MoveOver(from, to, displaced), error);
}
int RemoveCall(const char* path, int* error) { return Told(Remove(path), error); }
int RemoveTogetherCall(const StagedFile* files, int count, int* failed, int* error)
{
    return Told(RemoveTogether(files, count, failed), error);
}
int ExchangeCall(const char* a, const char* b, int* error) { return Told(Exchange(a, b), error); }
int ListFolderCall(const char* path, void (*visit)(void* context, const char* name), void* context, int* error)
{
    return Told(ListFolder(path, visit, context), error);
}
int MakeFolderCall(const char* path, int* error) { return Told(MakeFolder(path), error); }
int FactsCall(FileHandle file, FileFacts* facts, int* error) { return Told(Facts(file, facts), error); }
int ReadCall(FileHandle file, void* buffer, size_t size, size_t* got, int* error)
{
    return Told(Read(file, buffer, size, got), error);
}
int WriteCall(FileHandle file, const void* data, size_t size, int* error) { return Told(Write(file, data, size), error); }
int WriteAtCall(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written, int* error)
{
    return Told(WriteAt(file, offset, data, size, written), error);
}
int SeekCall(FileHandle file, uint64_t offset, int* error) { return Told(Seek(file, offset), error); }
int FlushCall(FileHandle file, int* error) { return Told(Flush(file), error); }
int CloseCall(FileHandle file, int* error) { return Told(Close(file), error); }

// The fake file layer as each platform has it: POSIX in full, the others by what they do otherwise.
const StagedWriteCalls kPosixCalls = {
    .separators = "/",
    .lead = ".",
    .nameTooLong = kTooLong,
    .freshSeed = FreshSeed,
    .resolve = NULL,
    .look = LookCall,
    .mayWrite = MayWriteCall,
    .open = OpenCall,
    .createNew = CreateNewCall,
    .probeFolder = NULL,
    .carry = CarryCall,
    .link = LinkCall,
    .readyToReplace = NULL,
    .moveOver = MoveOverCall,
    .remove = RemoveCall,
    .removeTogether = NULL,
    .flushFolder = FlushFolder,
    .exchange = ExchangeCall,
    .listFolder = ListFolderCall,
    .makeFolder = MakeFolderCall,
    .facts = FactsCall,
    .read = ReadCall,
    .write = WriteCall,
    .writeAt = WriteAtCall,
    .seek = SeekCall,
    .flush = FlushCall,
    .close = CloseCall,
};
// Windows: no leading "." on a hidden name, a file made ready before it is replaced, two names removed together,
// and no folder to flush nor names to swap.
const StagedWriteCalls kWindowsCalls = [] {
    StagedWriteCalls calls = kPosixCalls;
    calls.lead = "";
    calls.readyToReplace = ReadyToReplaceCall;
    calls.removeTogether = RemoveTogetherCall;
    calls.flushFolder = NULL;
    calls.exchange = NULL;
    return calls;
}();
// The page's in-memory files: as POSIX, without the swap of two names.
const StagedWriteCalls kPageCalls = [] {
    StagedWriteCalls calls = kPosixCalls;
    calls.exchange = NULL;
    return calls;
}();

const StagedWriteCalls* CallsOf(Manner manner)
{
    if (manner == kPage) return &kPageCalls;
    return manner == kPosix || manner == kPosixWithoutExchange ? &kPosixCalls : &kWindowsCalls;
}

// A file under a fresh name, which a killed run may leave and no dialog takes for a save or quest file.
bool IsLeftover(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0; }

// One file of a folder: its bytes, whether it is read-only, and the first other name of the same file.
typedef std::map<std::string, std::string> Folder;

Folder Snapshot()
{
    Folder folder;
    for (const auto& entry : fake.names) {
        std::string text = entry.second->bytes + (entry.second->readOnly ? " (read-only)" : "");
        for (const auto& other : fake.names)
            if (other.first != entry.first && other.second == entry.second && !IsLeftover(other.first)) {
                text += " (also " + other.first + ")";
                break;
            }
        folder[entry.first] = text;
    }
    return folder;
}

Folder WithoutLeftovers(Folder folder)
{
    for (auto it = folder.begin(); it != folder.end();) it = IsLeftover(it->first) ? folder.erase(it) : std::next(it);
    return folder;
}

// A file of a case: its name, bytes, whether read-only, and a name whose file it is too.
struct Entry {
    const char* name;
    const char* bytes;
    bool readOnly;
    const char* linkOf;
};

struct Case {
    const char* what;
    std::vector<Entry> before;
    std::vector<std::pair<const char*, const char*>> writes; // target and new bytes
    bool keepBackup;
    std::map<std::string, std::string> after; // the bytes of every file once done
};

const Case kCases[] = {
    {"a save with its backup",
     {{"save.bin", "old save", false, NULL}, {"save.bin.bak", "older backup", false, NULL}},
     {{"save.bin", "new save"}},
     true,
     {{"save.bin", "new save"}, {"save.bin.bak", "old save"}}},
    {"a save without a backup",
     {{"save.bin", "old save", false, NULL}, {"save.bin.bak", "older backup", false, NULL}},
     {{"save.bin", "new save"}},
     false,
     {{"save.bin", "new save"}, {"save.bin.bak", "older backup"}}},
    {"a save with no backup yet",
     {{"save.bin", "old save", false, NULL}},
     {{"save.bin", "new save"}},
     true,
     {{"save.bin", "new save"}, {"save.bin.bak", "old save"}}},
    {"a new file",
     {{"other.que", "other", false, NULL}},
     {{"q1.que", "new q1"}},
     false,
     {{"q1.que", "new q1"}, {"other.que", "other"}}},
    {"three quest files, one new",
     {{"q1.que", "old q1", false, NULL}, {"q2.que", "old q2", false, NULL}},
     {{"q1.que", "new q1"}, {"q2.que", "new q2"}, {"q3.que", "new q3"}},
     false,
     {{"q1.que", "new q1"}, {"q2.que", "new q2"}, {"q3.que", "new q3"}}},
    {"a backup that is a link of the save",
     {{"save.bin", "old save", false, NULL}, {"save.bin.bak", "", false, "save.bin"}},
     {{"save.bin", "new save"}},
     true,
     {{"save.bin", "new save"}, {"save.bin.bak", "old save"}}},
    {"a read-only backup",
     {{"save.bin", "old save", false, NULL}, {"save.bin.bak", "older backup", true, NULL}},
     {{"save.bin", "new save"}},
     true,
     {{"save.bin", "new save"}, {"save.bin.bak", "old save"}}},
};

void SetUpFolder(Manner manner, const Case& c)
{
    fake = Fake();
    fake.manner = manner;
    for (const Entry& entry : c.before) {
        if (entry.linkOf)
            fake.names[entry.name] = fake.names.at(entry.linkOf);
        else
            fake.names[entry.name] = std::make_shared<Node>(Node{entry.bytes, entry.readOnly});
    }
}

// The write as the transfers make it: one file whole, or several staged and then put in place together.
int RunWrite(Manner manner, const Case& c, FileWriteError* error)
{
    const StagedWriteCalls* calls = CallsOf(manner);
    if (c.writes.size() == 1)
        return ReplaceFileWholeWith(calls, c.writes[0].first, c.writes[0].second, strlen(c.writes[0].second),
                                    c.keepBackup, error);
    StagedFile staged[4];
    int count = (int)c.writes.size();
    for (int i = 0; i < count; i++) {
        const char* bytes = c.writes[i].second;
        if (!StageFileWith(calls, c.writes[i].first, bytes, strlen(bytes), &staged[i], error)) {
            for (int j = 0; j < i; j++) DiscardStagedFileWith(calls, &staged[j]);
            return 0;
        }
    }
    int failed = -1;
    int done = ReplaceWithStagedFilesWith(calls, staged, count, &failed, error);
    if (!done) {
        EXPECT_TRUE(failed >= 0 && failed < count) << "the file that failed is told";
    }
    return done;
}

// A process that ends lets go of what it held; the next one starts afresh.
void NewProcess()
{
    fake.open.clear();
    fake.dead = false;
    fake.failAt = fake.failAlsoAt = fake.killAt = 0;
}

// Calls whose failure leaves the work done: a removal of what is no longer wanted once the new file is in place,
// the flush of the folder's entry, the close of a file that was only read.
bool MayFailAfterTheWork(const std::string& call)
{
    return call == "remove" || call == "flushFolder" || call == "close after reading";
}

class StagedWriteTest : public ::testing::TestWithParam<int>
{
};

TEST_P(StagedWriteTest, EveryWriteKindCleanFailingAtEachCallAndKilledAtEachCall)
{
    Manner manner = (Manner)GetParam();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(kMannerNames[manner]) + ", " + c.what);
        SetUpFolder(manner, c);
        const Folder before = Snapshot();
        std::map<std::string, std::string> old;
        for (const auto& entry : fake.names) old[entry.first] = entry.second->bytes;
        FileWriteError error = {0, 0};
        ASSERT_EQ(RunWrite(manner, c, &error), 1) << "the clean run, error " << error.systemError;
        const Folder clean = Snapshot();
        const long count = fake.calls;
        const std::vector<std::string> log = fake.log;
        std::map<std::string, std::string> bytes;
        for (const auto& entry : fake.names) bytes[entry.first] = entry.second->bytes;
        EXPECT_EQ(bytes, c.after);
        EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
        EXPECT_TRUE(fake.ghosts.empty()) << "a rename went over a file";

        for (long at = 1; at <= count; at++) {
            SCOPED_TRACE("call " + std::to_string(at) + " (" + log[at - 1] + ") fails");
            SetUpFolder(manner, c);
            fake.failAt = at;
            FileWriteError failure = {0, 0};
            int done = RunWrite(manner, c, &failure);
            EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
            EXPECT_TRUE(fake.ghosts.empty()) << "a rename went over a file";
            if (done) {
                EXPECT_TRUE(MayFailAfterTheWork(log[at - 1])) << "a failing call was not reported";
                EXPECT_EQ(WithoutLeftovers(Snapshot()), clean);
            } else {
                EXPECT_EQ(Snapshot(), before) << "a failed write changed the folder";
                EXPECT_EQ(failure.systemError, kInjected);
            }
        }

        // The page's files live in its memory: a page that is gone takes them along, so it has no kill to outlive.
        if (manner == kPage) continue;
        for (long at = 1; at <= count; at++) {
            SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + log[at - 1] + ")");
            SetUpFolder(manner, c);
            fake.killAt = at;
            RunWrite(manner, c, NULL);
            for (const auto& entry : fake.names) {
                if (IsLeftover(entry.first)) continue;
                const std::string& now = entry.second->bytes;
                auto was = old.find(entry.first);
                auto done = c.after.find(entry.first);
                EXPECT_TRUE((was != old.end() && was->second == now) || (done != c.after.end() && done->second == now))
                    << entry.first << " is neither old nor new: " << now;
            }
            for (const Entry& was : c.before) EXPECT_TRUE(fake.names.count(was.name)) << was.name << " is missing";
            NewProcess();
            ASSERT_EQ(RunWrite(manner, c, NULL), 1) << "the run again";
            EXPECT_EQ(WithoutLeftovers(Snapshot()), clean) << "the run again ends otherwise than one clean run";
        }
    }
}

// The save as it was kept as a version just before the write, with each call of the keeping failing in turn and
// killed at each: the save's write is done whatever the keeping met, a version is whole or absent (never torn),
// and a run again after a kill keeps it once, with nothing left over in the history.
TEST_P(StagedWriteTest, AVersionIsWholeOrAbsentAndNeverStopsTheWrite)
{
    Manner manner = (Manner)GetParam();
    const StagedWriteCalls* calls = CallsOf(manner);
    SaveHistory history;
    ASSERT_EQ(FindSaveHistory(calls, "hist", "save.bin", &history), 1);
    const std::string folder = std::string(history.folder) + "/";
    const Case setup = {"a save", {{"save.bin", "old save", false, NULL}}, {}, true, {}};
    long keepCalls = 0;
    // Keeps the version, then writes the save; gives what the write gave.
    auto run = [&](int* kept) {
        int error = 0;
        *kept = KeepSaveVersion(calls, &history, "old save", 8, &error);
        if (!keepCalls) keepCalls = fake.calls;
        return ReplaceFileWholeWith(calls, "save.bin", "new save", 8, 1, NULL);
    };
    // The versions in the history, and whether anything in it is torn: a version or path.txt that is not whole.
    auto versions = [&]() {
        std::vector<std::string> found;
        for (const auto& entry : fake.names) {
            if (entry.first.compare(0, folder.size(), folder) != 0 || IsLeftover(entry.first)) continue;
            std::string name = entry.first.substr(folder.size());
            if (name == "path.txt") {
                EXPECT_EQ(entry.second->bytes, "save.bin\n") << "path.txt is torn";
                continue;
            }
            EXPECT_TRUE(VersionTime(name.c_str()) != 0) << "an entry of no kind: " << name;
            EXPECT_EQ(entry.second->bytes, "old save") << name << " is torn";
            found.push_back(name);
        }
        return found;
    };
    auto leftovers = [&]() {
        int count = 0;
        for (const auto& entry : fake.names) count += entry.first.compare(0, folder.size(), folder) == 0 && IsLeftover(entry.first);
        return count;
    };

    SetUpFolder(manner, setup);
    int kept = 0;
    ASSERT_EQ(run(&kept), 1);
    ASSERT_EQ(kept, 1);
    ASSERT_EQ(versions().size(), 1u);
    const std::vector<std::string> log = fake.log;
    ASSERT_GT(keepCalls, 0);

    for (long at = 1; at <= keepCalls; at++) {
        SCOPED_TRACE("call " + std::to_string(at) + " (" + log[at - 1] + ") fails");
        SetUpFolder(manner, setup);
        fake.failAt = at;
        EXPECT_EQ(run(&kept), 1) << "the save's write was stopped";
        EXPECT_EQ(fake.names.at("save.bin")->bytes, "new save");
        EXPECT_EQ(fake.names.at("save.bin.bak")->bytes, "old save");
        EXPECT_LE(versions().size(), (size_t)kept) << "a version said not kept is there";
        EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
    }

    if (manner == kPage) return;
    for (long at = 1; at <= keepCalls; at++) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + log[at - 1] + ")");
        SetUpFolder(manner, setup);
        fake.killAt = at;
        run(&kept);
        EXPECT_EQ(fake.names.at("save.bin")->bytes, "old save");
        EXPECT_LE(versions().size(), 1u);
        NewProcess();
        ASSERT_EQ(run(&kept), 1) << "the run again";
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(versions().size(), 1u) << "the same bytes are kept once";
        EXPECT_EQ(leftovers(), 0) << "the run again leaves nothing in flight in the history";
        EXPECT_EQ(fake.names.at("save.bin")->bytes, "new save");
    }
}

// The bytes under every name, leftovers included.
std::map<std::string, std::string> Contents()
{
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fake.names) bytes[entry.first] = entry.second->bytes;
    return bytes;
}

bool HeldSomewhere(const std::string& bytes)
{
    for (const auto& entry : fake.names)
        if (entry.second->bytes == bytes) return true;
    return false;
}

// Two calls fail in one write, the second often while the first is being undone: no former content is lost,
// no file under its own name is torn or gone, a 1 means the work is all there, and a 0 that leaves a file changed
// names it and where its former content is.
TEST_P(StagedWriteTest, EveryPairOfFailingCallsLosesNothing)
{
    Manner manner = (Manner)GetParam();
    int changedAndSaid = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(kMannerNames[manner]) + ", " + c.what);
        SetUpFolder(manner, c);
        const Folder before = Snapshot();
        const std::map<std::string, std::string> old = Contents();
        ASSERT_EQ(RunWrite(manner, c, NULL), 1);
        const Folder clean = Snapshot();
        const long count = fake.calls;
        for (long first = 1; first <= count; first++) {
            SetUpFolder(manner, c);
            fake.failAt = first;
            RunWrite(manner, c, NULL);
            const long failingCount = fake.calls;
            for (long second = first + 1; second <= failingCount; second++) {
                SCOPED_TRACE("calls " + std::to_string(first) + " and " + std::to_string(second) + " fail");
                SetUpFolder(manner, c);
                fake.failAt = first;
                fake.failAlsoAt = second;
                FileWriteError error;
                FileWriteLeft left;
                error.left = &left;
                int done = RunWrite(manner, c, &error);
                EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
                for (const auto& entry : Contents()) {
                    if (IsLeftover(entry.first)) continue;
                    auto was = old.find(entry.first);
                    auto now = c.after.find(entry.first);
                    EXPECT_TRUE((was != old.end() && was->second == entry.second) ||
                                (now != c.after.end() && now->second == entry.second))
                        << entry.first << " is neither old nor new";
                }
                for (const Entry& was : c.before) EXPECT_TRUE(fake.names.count(was.name)) << was.name << " is gone";
                if (done) {
                    EXPECT_EQ(WithoutLeftovers(Snapshot()), clean) << "said done, but the work is not all there";
                    continue;
                }
                EXPECT_NE(error.systemError, 0);
                for (const auto& was : old) EXPECT_TRUE(HeldSomewhere(was.second)) << was.first << "'s content is lost";
                Folder now = WithoutLeftovers(Snapshot());
                if (now == before) continue;
                // Changed: the error says which file is new, and where its former content is.
                changedAndSaid++;
                ASSERT_NE(left.newFile[0], '\0') << "said failed, the folder changed, and the error names no file";
                std::string changed = left.newFile;
                ASSERT_TRUE(fake.names.count(changed));
                EXPECT_EQ(fake.names[changed]->bytes, c.after.at(changed));
                if (left.formerKeptAs[0]) {
                    ASSERT_TRUE(fake.names.count(left.formerKeptAs));
                    EXPECT_EQ(fake.names[left.formerKeptAs]->bytes, old.at(changed));
                } else {
                    EXPECT_FALSE(old.count(changed) && before.count(changed) && !c.keepBackup) << "its former content?";
                }
                std::map<std::string, std::string> others = WithoutLeftovers(Contents()), was = old;
                others.erase(changed);
                was.erase(changed);
                EXPECT_EQ(WithoutLeftovers(was), others) << "a file the error does not name changed";
            }
        }
    }
    // The second failures did reach the undoing: some writes could not put a file back, and said so.
    EXPECT_GT(changedAndSaid, 0);
}

// Restore: a save file and its backup, whole, that differ in slot 2 and in a byte outside the slots.
std::string SaveImage(unsigned char fill, int number)
{
    std::string bytes(kSaveFileSize, (char)fill);
    long at = SlotStart(2) + kQuestNumberOffset;
    bytes[(size_t)at] = (char)(number & 0xFF);
    bytes[(size_t)at + 1] = (char)(number >> 8);
    return bytes;
}
const std::string kSaveNow = SaveImage(0x5A, 300), kSaveBack = SaveImage(0xA5, 7);

void SetUpRestore(Manner manner, const std::map<std::string, std::string>& files)
{
    fake = Fake();
    fake.manner = manner;
    for (const auto& file : files) fake.names[file.first] = std::make_shared<Node>(Node{file.second, false});
}

// Both phases of a restore, as if the answer were Yes; 1 also when an interrupted one was finished instead.
int RunRestore(Manner manner, RestoreState* state)
{
    const StagedWriteCalls* calls = CallsOf(manner);
    int done = ReadForRestoreWith(calls, "save.bin", state) && SwapWithBackupWith(calls, state);
    FreeRestoreState(state);
    return done || state->finished;
}

bool AnyLeftover()
{
    for (const auto& entry : fake.names)
        if (IsLeftover(entry.first)) return true;
    return false;
}

// Which version each name holds, short enough to print: "now", "back", or its size.
std::map<std::string, std::string> Versions()
{
    std::map<std::string, std::string> versions;
    for (const auto& entry : fake.names) {
        const std::string& bytes = entry.second->bytes;
        versions[entry.first] = bytes == kSaveNow ? "now" : bytes == kSaveBack ? "back" : std::to_string(bytes.size());
    }
    return versions;
}

// Clean, each call failing in turn, and killed at each call and run again: the two files change places whole,
// nothing is lost on the way, a failure leaves both as they were (or says that the save is already restored and
// where the save as it was is kept), and a kill then a run again is one clean restore.
TEST_P(StagedWriteTest, RestoreCleanFailingAtEachCallAndKilledAtEachCall)
{
    Manner manner = (Manner)GetParam();
    const std::map<std::string, std::string> before = {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}};
    const std::map<std::string, std::string> swapped = {{"save.bin", kSaveBack}, {"save.bin.bak", kSaveNow}};
    SetUpRestore(manner, before);
    RestoreState state;
    ASSERT_EQ(RunRestore(manner, &state), 1) << std::hex << state.code;
    EXPECT_EQ(Contents(), swapped);
    EXPECT_TRUE(fake.open.empty());
    EXPECT_TRUE(fake.ghosts.empty()) << "a rename went over a file";
    const long count = fake.calls;
    const std::vector<std::string> log = fake.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "exchange"), manner == kPosix || manner == kPosixWithoutExchange);

    // A second restore undoes the first.
    ASSERT_EQ(RunRestore(manner, &state), 1);
    EXPECT_EQ(Contents(), before);

    for (long at = 1; at <= count; at++) {
        SCOPED_TRACE("call " + std::to_string(at) + " (" + log[at - 1] + ") fails");
        SetUpRestore(manner, before);
        fake.failAt = at;
        int done = RunRestore(manner, &state);
        EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
        EXPECT_TRUE(HeldSomewhere(kSaveNow) && HeldSomewhere(kSaveBack)) << "a version is lost";
        if (done) {
            EXPECT_TRUE(MayFailAfterTheWork(log[at - 1]) || log[at - 1] == "listFolder")
                << "a failing call was not reported";
            EXPECT_EQ(WithoutLeftovers(Contents()), swapped);
        } else if (state.leftChanged[0]) {
            // The backup is already the save; the save as it was waits under the in-flight name.
            EXPECT_EQ(fake.names.at("save.bin")->bytes, kSaveBack);
            EXPECT_NE(std::string(state.leftChanged).find("restoring.tmp"), std::string::npos) << state.leftChanged;
            NewProcess();
            ASSERT_EQ(RunRestore(manner, &state), 1) << "the next restore finishes it";
            EXPECT_TRUE(state.finished);
            EXPECT_EQ(Contents(), swapped);
        } else {
            EXPECT_EQ(WithoutLeftovers(Contents()), before) << "a failed restore changed the folder";
            EXPECT_EQ(state.systemError, kInjected);
        }
    }

    if (manner == kPage) return;
    for (long at = 1; at <= count; at++) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + log[at - 1] + ")");
        SetUpRestore(manner, before);
        fake.killAt = at;
        RunRestore(manner, &state);
        EXPECT_TRUE(HeldSomewhere(kSaveNow) && HeldSomewhere(kSaveBack)) << "a version is lost";
        ASSERT_TRUE(fake.names.count("save.bin")) << "the save is missing";
        for (const auto& entry : Contents()) {
            if (IsLeftover(entry.first)) continue;
            EXPECT_TRUE(entry.second == kSaveNow || entry.second == kSaveBack) << entry.first << " is torn";
        }
        // Killed once all was done: the run again is a second restore.
        bool wasDone = Contents() == swapped;
        NewProcess();
        ASSERT_EQ(RunRestore(manner, &state), 1) << "the run again, error " << std::hex << state.code;
        EXPECT_EQ(Contents(), wasDone ? before : swapped) << "the run again ends otherwise than one clean restore";
        EXPECT_FALSE(AnyLeftover());
    }
}

// Two calls of a restore fail, the second often in the undoing of the first or inside one of its moves: both
// versions are still on disk, and under their own names, but for the save as it was under the in-flight name
// that the error states and the next restore puts in place; a 1 means the two have changed places.
TEST_P(StagedWriteTest, RestoreWithEveryPairOfFailingCallsLosesNothing)
{
    Manner manner = (Manner)GetParam();
    const std::map<std::string, std::string> before = {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}};
    const std::map<std::string, std::string> swapped = {{"save.bin", kSaveBack}, {"save.bin.bak", kSaveNow}};
    typedef std::map<std::string, std::string> Names;
    const Names namesBefore = {{"save.bin", "now"}, {"save.bin.bak", "back"}};
    const Names namesSwapped = {{"save.bin", "back"}, {"save.bin.bak", "now"}};
    RestoreState state;
    SetUpRestore(manner, before);
    ASSERT_EQ(RunRestore(manner, &state), 1);
    const long count = fake.calls;
    for (long first = 1; first <= count; first++) {
        SetUpRestore(manner, before);
        fake.failAt = first;
        RunRestore(manner, &state);
        const long failingCount = fake.calls;
        for (long second = first + 1; second <= failingCount; second++) {
            SCOPED_TRACE("calls " + std::to_string(first) + " and " + std::to_string(second) + " fail");
            SetUpRestore(manner, before);
            fake.failAt = first;
            fake.failAlsoAt = second;
            int done = RunRestore(manner, &state);
            EXPECT_TRUE(fake.open.empty()) << "a handle was left open";
            EXPECT_TRUE(HeldSomewhere(kSaveNow) && HeldSomewhere(kSaveBack)) << "a version is lost";
            const Names now = WithoutLeftovers(Versions());
            if (done) {
                EXPECT_EQ(now, namesSwapped) << "said done, but the two have not changed places";
            } else if (state.leftChanged[0]) {
                EXPECT_EQ(now, (Names{{"save.bin", "back"}}));
                std::string inFlight = std::string(CallsOf(manner)->lead) + "save.bin.restoring.tmp";
                ASSERT_TRUE(fake.names.count(inFlight));
                EXPECT_EQ(fake.names.at(inFlight)->bytes, kSaveNow);
                EXPECT_NE(std::string(state.leftChanged).find(inFlight), std::string::npos) << state.leftChanged;
                NewProcess();
                ASSERT_EQ(RunRestore(manner, &state), 1) << "the next restore finishes it";
                EXPECT_EQ(Versions(), namesSwapped);
            } else {
                EXPECT_EQ(now, namesBefore) << "said failed, and the folder changed unsaid";
            }
        }
    }
}

// The first step of every write, finishing a restore that was cut short, with two of its calls failing: nothing is
// lost, and once it gives 1 the restore is finished; a 0 leaves it for the next write, which finishes it.
TEST_P(StagedWriteTest, FinishingAnInterruptedRestoreWithEveryPairOfFailingCalls)
{
    Manner manner = (Manner)GetParam();
    const StagedWriteCalls* calls = CallsOf(manner);
    const std::string inFlight = std::string(calls->lead) + "save.bin.restoring.tmp";
    const std::string leftover = std::string(calls->lead) + "save.bin.k3x9aa.tmp";
    const std::map<std::string, std::string> cut = {
        {"save.bin", kSaveBack}, {inFlight, kSaveNow}, {leftover, "new content never put in place"}};
    const std::map<std::string, std::string> namesFinished = {{"save.bin", "back"}, {"save.bin.bak", "now"}};
    int wasFinished = 0, error = 0;
    SetUpRestore(manner, cut);
    ASSERT_EQ(FinishInterruptedWritesWith(calls, "save.bin", &wasFinished, &error), 1);
    ASSERT_EQ(Versions(), namesFinished);
    const long count = fake.calls;
    for (long first = 1; first <= count; first++) {
        for (long second = first + 1; second <= count + 1; second++) {
            SCOPED_TRACE("calls " + std::to_string(first) + " and " + std::to_string(second) + " fail");
            SetUpRestore(manner, cut);
            fake.failAt = first;
            fake.failAlsoAt = second;
            int done = FinishInterruptedWritesWith(calls, "save.bin", &wasFinished, &error);
            EXPECT_TRUE(HeldSomewhere(kSaveNow) && HeldSomewhere(kSaveBack)) << "a version is lost";
            EXPECT_EQ(fake.names.at("save.bin")->bytes, kSaveBack);
            const std::map<std::string, std::string> now = WithoutLeftovers(Versions());
            if (done) {
                EXPECT_EQ(now, namesFinished) << "said done, but the restore is not finished";
            } else {
                EXPECT_TRUE(now == namesFinished || fake.names.count(inFlight))
                    << "the save as it was is under no known name";
            }
            NewProcess();
            ASSERT_EQ(FinishInterruptedWritesWith(calls, "save.bin", &wasFinished, &error), 1) << "the next write finishes it";
            EXPECT_EQ(WithoutLeftovers(Versions()), namesFinished);
        }
    }
}

// Another program removes the file that a move is about to put in place: the move fails with "no such file", and
// however the target looks then, the write says so and every file is as it was; so does a restore whose backup goes
// before its move over the save.
TEST_P(StagedWriteTest, ASourceRemovedBeforeItsMoveIsNoMoveMade)
{
    Manner manner = (Manner)GetParam();
    const struct {
        const Case& c;
        const char* target;
    } writes[] = {{kCases[0], "save.bin"}, {kCases[0], "save.bin.bak"}, {kCases[1], "save.bin"}, {kCases[4], "q2.que"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(std::string(kMannerNames[manner]) + ", " + w.c.what + ", the move to " + w.target);
        SetUpFolder(manner, w.c);
        const Folder before = Snapshot();
        fake.vanishBeforeMoveTo = w.target;
        FileWriteError error = {0, 0};
        EXPECT_EQ(RunWrite(manner, w.c, &error), 0) << "a move that was not made was counted as made";
        EXPECT_TRUE(fake.vanishBeforeMoveTo.empty()) << "the move was never reached";
        EXPECT_EQ(error.systemError, kMissing);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(fake.open.empty());
    }

    // Where the names are swapped in one step, there is no move to lose its source.
    if (CallsOf(manner)->exchange && manner != kPosixWithoutExchange) return;
    SetUpRestore(manner, {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}});
    fake.vanishBeforeMoveTo = "save.bin";
    RestoreState state;
    EXPECT_EQ(RunRestore(manner, &state), 0) << "a restore whose backup was gone was counted as made";
    EXPECT_TRUE(fake.vanishBeforeMoveTo.empty()) << "the move was never reached";
    EXPECT_EQ(state.code, kErrorRestoreSave);
    EXPECT_EQ(state.systemError, kMissing);
    EXPECT_EQ(state.leftChanged[0], '\0');
    EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"save.bin", kSaveNow}}));
}

// Every refusal leaves the folder as it was, with its own code.
TEST_P(StagedWriteTest, RestoreRefusalsChangeNothing)
{
    Manner manner = (Manner)GetParam();
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        bool backupIsFolder;
        uint32_t code;
        const char* reason;
    } cases[] = {
        {"no backup", {{"save.bin", kSaveNow}}, false, kErrorRestoreNoBackup, "there is no save.bin.bak"},
        {"a backup that is a folder",
         {{"save.bin", kSaveNow}, {"save.bin.bak", ""}},
         true,
         kErrorRestoreBackupFolder,
         "save.bin.bak is a folder"},
        {"a backup one byte short",
         {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack.substr(1)}},
         false,
         kErrorRestoreBackupSize,
         "save.bin.bak is 462,847 bytes"},
        {"an encrypted backup",
         {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack + std::string(16, 'e')}},
         false,
         kErrorRestoreBackupEncrypted,
         "save.bin.bak is 462,864 bytes, the size of encrypted save data"},
        {"a read-only save",
         {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}},
         false,
         kErrorRestoreSave,
         ""},
        {"the same bytes",
         {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveNow}},
         false,
         kErrorRestoreNothing,
         "nothing to restore"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpRestore(manner, c.files);
        if (c.backupIsFolder) fake.names.at("save.bin.bak")->folder = true;
        if (c.code == kErrorRestoreSave) fake.names.at("save.bin")->readOnly = true;
        RestoreState state;
        EXPECT_EQ(RunRestore(manner, &state), 0);
        EXPECT_EQ(state.code, c.code);
        EXPECT_NE(std::string(state.reason).find(c.reason), std::string::npos) << state.reason;
        EXPECT_EQ(Contents(), c.files);
        EXPECT_TRUE(fake.open.empty());
    }
}

// A write of the save finishes an interrupted restore first, and removes what earlier writes of the save left.
TEST_P(StagedWriteTest, AWriteFirstFinishesAnInterruptedRestore)
{
    Manner manner = (Manner)GetParam();
    const StagedWriteCalls* calls = CallsOf(manner);
    std::string lead = calls->lead;
    std::string inFlight = lead + "save.bin.restoring.tmp";
    SetUpRestore(manner, {{"save.bin", kSaveBack},
                          {inFlight, kSaveNow},
                          {lead + "save.bin.k3x9aa.tmp", "new content never put in place"},
                          {lead + "save.bin.bak.zz0912.tmp", "an older backup"},
                          {"save.bin.notours.tmp", "another program's"}});
    int finished = 0, error = 0;
    ASSERT_EQ(FinishInterruptedWritesWith(calls, "save.bin", &finished, &error), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Contents(),
              (std::map<std::string, std::string>{
                  {"save.bin", kSaveBack}, {"save.bin.bak", kSaveNow}, {"save.bin.notours.tmp", "another program's"}}));
    // An in-flight file beside a backup that never moved is a second name of the save: it goes.
    SetUpRestore(manner, {{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}, {inFlight, kSaveNow}});
    ASSERT_EQ(FinishInterruptedWritesWith(calls, "save.bin", &finished, &error), 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"save.bin", kSaveNow}, {"save.bin.bak", kSaveBack}}));
}

// The answer before a write is the write's own: the backup where the write keeps it, and a folder that takes no
// new file told as the write is then told of it; the question itself leaves nothing in the folder.
TEST_P(StagedWriteTest, WritePlaceAgreesWithTheWrite)
{
    Manner manner = (Manner)GetParam();
    const Case& c = kCases[0];
    for (bool refuses : {false, true}) {
        SCOPED_TRACE(std::string(kMannerNames[manner]) + (refuses ? ", a folder that takes no new file" : ""));
        SetUpFolder(manner, c);
        fake.folderRefuses = refuses;
        const Folder before = Snapshot();
        WritePlace place;
        ASSERT_EQ(FindWritePlaceWith(CallsOf(manner), "save.bin", &place), 1);
        EXPECT_STREQ(place.target, "save.bin");
        EXPECT_STREQ(place.backup, "save.bin.bak");
        EXPECT_EQ(place.folderTakesNewFile, !refuses);
        EXPECT_EQ(Snapshot(), before) << "the question left something in the folder";
        EXPECT_TRUE(fake.open.empty()) << "a handle was left open";

        FileWriteError error = {0, 0};
        EXPECT_EQ(RunWrite(manner, c, &error), !refuses);
        EXPECT_EQ(error.folderRefused, refuses);
        if (!refuses) {
            EXPECT_EQ(fake.names.at(place.backup)->bytes, "old save");
        }
    }
}

std::string MannerName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const kNames[] = {"Posix", "Windows", "WindowsWithoutLinks", "Page", "PosixWithoutExchange"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryManner, StagedWriteTest,
                         ::testing::Values(kPosix, kWindows, kWindowsWithoutLinks, kPage, kPosixWithoutExchange),
                         MannerName);

} // namespace
