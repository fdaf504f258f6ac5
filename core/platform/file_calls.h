// The file calls each platform gives the staged write (core/write/staged_write.cpp): the table's type, the facts a look
// at a file returns and the results a call may give. The protocol and the platform files both include this header
// and neither includes the other; each platform fills its table field by field.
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

// What a look at a file tells: whether it is there, and what a file that replaces it carries over.
struct FileFacts {
    int exists;
    int folder;    // a folder, not a file
    uint32_t mode; // the permission bits (POSIX) or the attributes (Windows)
    uint32_t owner, group;
};

// The results of the calls that can tell why a new name was not made.
enum {
    kCallFailed = 0,
    kCallDone = 1,
    kCallNameTaken = 2,
    kCallFolderRefused = 3,
    kCallNoLinks = 4,
    kCallUnsupported = 5, // the file system has no such call: the work is done another way
};

// One platform's file calls. Each gives 1 (kCallDone) when done and 0 when not, with the system's own code left
// where lastError finds it. A null entry is a call the platform does without.
struct StagedWriteCalls {
    const char* separators; // what ends a folder in a path
    const char* lead;       // put before a fresh name: "." hides it
    int nameTooLong;        // the system's code for a path with no room

    int (*lastError)(void);
    void (*setLastError)(int code);
    uint64_t (*freshSeed)(void);
    // Follows a link at path to the file it names, into target (kStagedPathSize bytes). Null: target is path.
    int (*resolve)(const char* path, char* target);
    // Looks at path: 1 with facts->exists 0 when nothing is there.
    int (*look)(const char* path, FileFacts* facts);
    // An existing target keeps its rule: one that does not open for writing, or is no plain file, is not replaced.
    int (*mayWrite)(const char* path);
    // Makes a new file at path, failing when the name is taken, with the mode of like where that means anything.
    int (*createNew)(const char* path, const FileFacts* like, intptr_t* file);
    // Whether the folder of path takes a new file, tried with one that is left nowhere (it has no name, or goes
    // when closed): kCallDone, kCallFolderRefused as createNew would give it, or kCallFailed when it cannot be
    // told. Null: a new file is made under a fresh name and removed.
    int (*probeFolder)(const char* path);
    int (*write)(intptr_t file, const void* data, size_t size);
    int (*flush)(intptr_t file);
    int (*close)(intptr_t file);
    int (*openRead)(const char* path, intptr_t* file);
    // Reads up to size bytes; *got 0 at the end.
    int (*read)(intptr_t file, void* buffer, size_t size, size_t* got);
    // Gives the closed new file at path what the former file had (facts); *ownerNotKept when the owner stays this
    // user's.
    int (*carry)(const char* path, const FileFacts* facts, int* ownerNotKept);
    // A second name for the file at existing; kCallNoLinks where the volume has none, so a copy is made instead.
    int (*link)(const char* existing, const char* link);
    // Whether the file at path may go from under its name now (Windows: no other program holds it without
    // sharing its deletion). Null: always.
    int (*readyToReplace)(const char* path);
    // Moves from over to in one step (to may be missing). Where the move over a file is steps of the platform's own
    // (the page's), a failed one puts the file under to back; should that fail too, to is left missing and the
    // name its file went under is in displaced (kStagedPathSize bytes), else displaced is "".
    int (*moveOver)(const char* from, const char* to, char* displaced);
    int (*sameFile)(const char* a, const char* b, int* same);
    // 1 when path names no file any more, also when it named none.
    int (*remove)(const char* path);
    // Removes the former files of count put in place all or none, with *failed the one that would not go.
    // Null: each is removed alone, and one that will not go stays.
    int (*removeTogether)(const StagedFile* files, int count, int* failed);
    // Flushes the folder's entry of path to the disk; a failure only risks the survival of a power cut.
    void (*flushFolder)(const char* path);
    // Swaps the two existing files at a and b in one step (Linux's renameat2 with RENAME_EXCHANGE), or gives
    // kCallUnsupported where the system or its file system cannot, and nothing changed. Null: never can.
    int (*exchange)(const char* a, const char* b);
    // Calls visit with the name (without its folder) of every entry of the folder that holds path, "." and ".."
    // aside.
    int (*listFolder)(const char* path, void (*visit)(void* context, const char* name), void* context);
};

// The platform's own table.
extern const StagedWriteCalls kPlatformWriteCalls;
