// The file calls each platform gives the core: every read of a save or quest file and every write of one goes
// through this table (core/write/staged_write.cpp, core/platform/file_read.cpp). The table's type, the facts a look
// at a file gives and the results a call may give are declared here; the core and the platform files both include
// this header and neither includes the other; each platform fills its table field by field.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Room for the target's path and the new file's longer name beside it: a path of 259 UTF-16 units can take 777
// bytes in UTF-8.
enum { kStagedPathSize = 1024 };

// The new content of one file, written whole beside it and not yet in place.
struct StagedFile {
    char target[kStagedPathSize];
    char fresh[kStagedPathSize];    // the new file beside the target; "" once moved or removed
    char previous[kStagedPathSize]; // once in place: the target's former file under a name of its own, or ""
    int replaced;                   // once in place: there was a file under the target's name before
    // A failed write could not put this one back: the target holds the new content, and its former content, if
    // there was a file before, stays as previous, which is then the only copy and which the error names.
    int notPutBack;
};

// A file opened through the table: the platform's own handle (a descriptor; a HANDLE on Windows).
struct FileHandle {
    intptr_t value;
};

// What kind of file a name or a handle leads to. Only a regular file is a save or quest file.
enum FileKind {
    kKindNone,    // nothing is there
    kKindRegular, // a file of bytes on a disk
    kKindFolder,
    kKindFifo,    // a named pipe
    kKindDevice,  // a character or block device (/dev/zero, a console)
    kKindSocket,
    kKindOther,
};

// Which file it is, however its path is spelled: device and inode (POSIX), volume serial and file index (Windows).
struct FileIdentity {
    uint64_t volume;
    uint64_t index;
};

// What a look at a file tells: whether it is there, what kind of file it is, its size and identity, and what a
// file that replaces it carries over.
struct FileFacts {
    int exists;
    FileKind kind;
    uint64_t size;
    FileIdentity identity;
    uint32_t mode; // the permission bits (POSIX) or the attributes (Windows)
    uint32_t owner, group;
};

// Whether two looks found the one same file; a file whose identity could not be had is the same as no other.
inline int SameIdentity(const FileFacts* a, const FileFacts* b)
{
    return a->exists && b->exists && (a->identity.volume || a->identity.index) &&
           a->identity.volume == b->identity.volume && a->identity.index == b->identity.index;
}

// The results of the calls that can tell why a new name was not made.
enum {
    kCallFailed = 0,
    kCallDone = 1,
    kCallNameTaken = 2,
    kCallFolderRefused = 3,
    kCallNoLinks = 4,
    kCallUnsupported = 5, // the file system has no such call: the work is done another way
};

// How an existing file is opened. None of them waits for a writer (a FIFO opens at once) nor takes a terminal.
enum FileOpening {
    kOpenToRead,
    kOpenToReadHeld, // for reading, and where the platform can, without sharing: others cannot open it meanwhile
    kOpenToUpdate,   // for reading and writing in place
};

// One platform's file calls. Each gives 1 (kCallDone) when done and 0 when not, with the system's own code in
// *error (never null); a call that is done leaves *error as it was. A null entry is a call the platform does
// without.
struct StagedWriteCalls {
    const char* separators; // what ends a folder in a path
    const char* lead;       // put before a fresh name: "." hides it
    int nameTooLong;        // the system's code for a path with no room

    uint64_t (*freshSeed)(void);

    // Calls on names.

    // Follows a link at path to the file it names, into target (kStagedPathSize bytes). Null: target is path.
    int (*resolve)(const char* path, char* target);
    // Looks at path (following a link): 1 with facts->exists 0 when nothing is there.
    int (*look)(const char* path, FileFacts* facts, int* error);
    // An existing target keeps its rule: one that does not open for writing, or is no plain file, is not replaced.
    int (*mayWrite)(const char* path, int* error);
    // Opens the existing file at path as how says.
    int (*open)(const char* path, FileOpening how, FileHandle* file, int* error);
    // Makes a new file at path, failing when the name is taken, with the mode of like where that means anything.
    int (*createNew)(const char* path, const FileFacts* like, FileHandle* file, int* error);
    // Whether the folder of path takes a new file, tried with one that is left nowhere (it has no name, or goes
    // when closed): kCallDone, kCallFolderRefused as createNew would give it, or kCallFailed when it cannot be
    // told. Null: a new file is made under a fresh name and removed.
    int (*probeFolder)(const char* path);
    // Gives the closed new file at path what the former file had (facts); *ownerNotKept when the owner stays this
    // user's.
    int (*carry)(const char* path, const FileFacts* facts, int* ownerNotKept, int* error);
    // A second name for the file at existing; kCallNoLinks where the volume has none, so a copy is made instead.
    int (*link)(const char* existing, const char* link, int* error);
    // Whether the file at path may go from under its name now (Windows: no other program holds it without
    // sharing its deletion). Null: always.
    int (*readyToReplace)(const char* path, int* error);
    // Moves from over to in one step (to may be missing). Where the move over a file is steps of the platform's own
    // (the page's), a failed one puts the file under to back; should that fail too, to is left missing and the
    // name its file went under is in displaced (kStagedPathSize bytes), else displaced is "".
    int (*moveOver)(const char* from, const char* to, char* displaced, int* error);
    // 1 when path names no file any more, also when it named none.
    int (*remove)(const char* path, int* error);
    // Removes the former files of count put in place all or none, with *failed the one that would not go.
    // Null: each is removed alone, and one that will not go stays.
    int (*removeTogether)(const StagedFile* files, int count, int* failed, int* error);
    // Flushes the folder's entry of path to the disk; a failure only risks the survival of a power cut.
    void (*flushFolder)(const char* path);
    // Swaps the two existing files at a and b in one step (Linux's renameat2 with RENAME_EXCHANGE), or gives
    // kCallUnsupported where the system or its file system cannot, and nothing changed. Null: never can.
    int (*exchange)(const char* a, const char* b, int* error);
    // Calls visit with the name (without its folder) of every entry of the folder that holds path, "." and ".."
    // aside.
    int (*listFolder)(const char* path, void (*visit)(void* context, const char* name), void* context, int* error);
    // Makes the folder at path, its parent being there; done also when a folder is there already. Null: the
    // platform keeps no folders of its own (no history of versions).
    int (*makeFolder)(const char* path, int* error);

    // Calls on an open file.

    // What the open file is: its kind, size and identity.
    int (*facts)(FileHandle file, FileFacts* facts, int* error);
    // Reads up to size bytes from where the file stands; *got 0 at the end.
    int (*read)(FileHandle file, void* buffer, size_t size, size_t* got, int* error);
    // Writes all size bytes where the file stands.
    int (*write)(FileHandle file, const void* data, size_t size, int* error);
    // Writes size bytes at offset, in as few system writes as it takes; *written tells how many went in, also
    // after a 0.
    int (*writeAt)(FileHandle file, uint64_t offset, const void* data, size_t size, size_t* written, int* error);
    // Moves where the file stands to offset from its start.
    int (*seek)(FileHandle file, uint64_t offset, int* error);
    // Pushes what was written all the way to the disk (fsync, FlushFileBuffers).
    int (*flush)(FileHandle file, int* error);
    // The handle is let go whatever this gives.
    int (*close)(FileHandle file, int* error);
};

// The platform's own table.
extern const StagedWriteCalls kPlatformWriteCalls;
