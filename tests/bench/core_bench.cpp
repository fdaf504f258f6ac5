// How long the core takes for the things the window does on every open and update: converting 240-byte quest
// names and reading the six slots of a save file.
#include <stdlib.h>

#include <string>

#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "quest_name.h"
#include "slot_table.h"
#include "temp_dir.h"

namespace {

// A 240-byte name made of the given unit's bytes, padded with ASCII where a unit no longer fits.
std::string FullName(const std::string& units)
{
    std::string name;
    while (name.size() + units.size() <= 240) name += units;
    name.resize(240, 'x');
    return name;
}

const std::string kAscii = FullName("Q");
const std::string kKana = FullName("\xE3\x82\xAF");  // 80 katakana units
// Katakana, a Latin letter, a Greek letter, a Hangul syllable and an emoji: two of the five have no form.
const std::string kMixed = FullName("\xE3\x82\xAF" "a\xCE\xB1\xED\x95\x9C\xF0\x9F\x98\x80");

void NameToDisplay(benchmark::State& state, const std::string& name)
{
    for (auto _ : state) {
        char* text = QuestNameToDisplay(name.c_str());
        benchmark::DoNotOptimize(text);
        free(text);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)name.size());
}

BENCHMARK_CAPTURE(NameToDisplay, ascii_240, kAscii);
BENCHMARK_CAPTURE(NameToDisplay, kana_240, kKana);
BENCHMARK_CAPTURE(NameToDisplay, mixed_240, kMixed);

// A save file whose six slots hold 240-byte katakana names, in a folder of its own.
struct BenchSave {
    std::string dir;
    std::string path;
    BenchSave()
    {
        dir = MakeTempDir();
        path = JoinPath(dir, "save.bin");
        Bytes save = PatternSave();
        for (int slot = 1; slot <= kSlotCount; slot++) PutSlotQuest(&save, slot, (uint16_t)(1000 + slot), kKana);
        WriteFileBytes(path, save);
    }
    ~BenchSave() { RemoveTree(dir); }
};

void LoadSave(benchmark::State& state)
{
    BenchSave save;
    SlotTable table;
    for (auto _ : state) {
        if (!LoadSaveFile(&table, save.path.c_str())) state.SkipWithError("cannot open the save file");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(LoadSave);

void RefreshSave(benchmark::State& state)
{
    BenchSave save;
    SlotTable table;
    LoadSaveFile(&table, save.path.c_str());
    for (auto _ : state) {
        if (!RefreshSlotTable(&table, save.path.c_str())) state.SkipWithError("cannot open the save file");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(RefreshSave);

}  // namespace

BENCHMARK_MAIN();
