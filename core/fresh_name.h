// The names the write makes beside a file: fresh names for the new content of a save or quest file before it is
// put in place and for the former file kept until the write is done, and the save's own companions (its backup,
// restore's in-flight name, the lock on Windows). One maker for every platform, so that each name fits the folder
// whatever the file's own name, and the clean-up that looks for them finds the very names made.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The longest name of one folder entry that the file systems take (bytes, or UTF-16 units on Windows, as
// FolderEntryLength counts).
enum { kFolderEntryLimit = 255 };

// Gives 1 with name = "<folder><lead><base><end>", where folder is target up to and including its last separator
// (one of the characters in separators) and base the rest. Where that entry would pass kFolderEntryLimit, base is
// cut (on a whole UTF-8 character) and followed by "~" and sixteen letters made from the whole base, so that the
// name fits and two long names that begin alike still get names of their own. Gives 0 when name (size bytes) has
// no room.
int MakeEntryName(const char* target, const char* separators, const char* lead, const char* end, char* name,
                  size_t size);

// Gives 1 with name = "<folder><lead><base>.<six letters>.tmp", made as MakeEntryName makes it: a name beside the
// target that no dialog or command takes for a save or quest file. lead is "" or "." (a hidden name). The letters
// come from seed and a count of the calls, so two calls never give the same name and one left by a killed run is
// never in the way. Gives 0 when name (size bytes) has no room.
int MakeFreshName(const char* target, const char* separators, const char* lead, uint64_t seed, char* name, size_t size);
