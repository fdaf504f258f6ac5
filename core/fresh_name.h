// Fresh names beside a file, for the new content of a save or quest file before it is put in place, and for the
// former file kept until the write is done. One maker for every platform.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The longest name of one folder entry that the file systems take (bytes, or UTF-16 units on Windows).
enum { kFolderEntryLimit = 255 };

// Gives 1 with name = "<folder><lead><base>.<six letters>.tmp", where folder is target up to and including its
// last separator (one of the characters in separators) and base the rest: a name beside the target that no
// dialog or command takes for a save or quest file. lead is "" or "." (a hidden name). The letters come from seed
// and a count of the calls, so two calls never give the same name and one left by a killed run is never in the
// way. A base so long that the name would pass kFolderEntryLimit is cut (on a whole UTF-8 character), so that a
// target that can be opened always has a fresh name beside it. Gives 0 when name (size bytes) has no room.
int MakeFreshName(const char* target, const char* separators, const char* lead, uint64_t seed, char* name, size_t size);
