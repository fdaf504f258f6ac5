// Generated save and quest files for the tests. Every byte that no test sets on purpose carries a pattern of its
// position, so comparing whole files after an operation shows any stray write.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// Where the page's build (emscripten, files in memory) differs: it shows names from the raw UTF-8 and carries no
// code page 932 table, so it makes no display names; its in-memory files have no second (hard) links; their
// modes bind every user, root too; and no other program sees them, so none can hold the save file's lock.
#ifdef __EMSCRIPTEN__
enum { kBuildHasDisplayNames = 0, kFilesHaveHardLinks = 0, kFileModesBindRoot = 1, kOtherProgramsSeeTheFiles = 0 };
#else
enum { kBuildHasDisplayNames = 1, kFilesHaveHardLinks = 1, kFileModesBindRoot = 0, kOtherProgramsSeeTheFiles = 1 };
#endif
#define SKIP_WITHOUT_DISPLAY_NAMES()                                                                                   \
    if (!kBuildHasDisplayNames) GTEST_SKIP() << "this build makes no code page 932 display names"

// The pattern of a save file, and of a quest file with its own seed so it differs from every slot.
unsigned char SavePatternByte(size_t position);
unsigned char QuestPatternByte(size_t position, unsigned seed);

// A 462,848-byte save file of pattern bytes.
Bytes PatternSave();
// A save file of pattern bytes of another size, for the size tests.
Bytes PatternSave(size_t size);
// A 26,640-byte quest file of pattern bytes with the given number and name.
Bytes PatternQuest(unsigned seed, uint16_t number, const std::string& name);
// The same quest file of another size, for the size tests; the number and name are put wherever their fields fit.
Bytes PatternQuest(unsigned seed, uint16_t number, const std::string& name, size_t size);

// Writes the quest number (little-endian) and the name into the slot image that starts at base. A name shorter
// than 240 bytes gets one zero byte after it and the pattern stays after that; a longer one is cut to 240 bytes.
void PutQuest(Bytes* image, size_t base, uint16_t number, const std::string& name);
void PutSlotQuest(Bytes* save, int slot, uint16_t number, const std::string& name);

// The 26,640 bytes of slot 1..6.
Bytes SlotImage(const Bytes& save, int slot);

// Whole-file helpers; ReadFileBytes gives false when the file cannot be read.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
bool ReadFileBytes(const std::string& path, Bytes* bytes);
// The whole file's bytes, to compare in one expression; empty when it cannot be read.
Bytes FileBytes(const std::string& path);
bool FileExists(const std::string& path);

// n bytes of printable ASCII with no zero among them.
std::string AsciiName(size_t n);
// The bytes as two-digit hex pairs, for readable failure messages.
std::string Hex(const std::string& bytes);
