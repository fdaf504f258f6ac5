// How long the core takes for the things the window does on every open and update: converting 240-byte quest
// names and reading the six slots of a save file; and for its writes: an import and a clear, each holding the save
// file's lock and replacing the whole save file with one written and flushed beside it, on the build disk and on a
// tmpfs, beside the in-place write of one slot that they replaced, the flushed in-place write of the fallback, and
// the lock alone.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "ops/quest_transfer.h"
#include "platform/file_calls.h"
#include "quest_ui.h"
#include "save/quest_name.h"
#include "save/slot_table.h"
#include "temp_dir.h"
#include "write/save_lock.h"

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

// A save file whose six slots hold 240-byte katakana names, in a folder of its own under base (the system's
// temporary folder when empty).
struct BenchSave {
    std::string dir;
    std::string path;
    explicit BenchSave(const std::string& base = "")
    {
        if (base.empty()) {
            dir = MakeTempDir();
        } else {
            std::string pattern = base + "/sorvane-bench-XXXXXX";
            dir = mkdtemp(&pattern[0]) ? pattern : std::string();
        }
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

// A user who picks the quest file given, answers every question Yes, and whose errors stop the benchmark.
struct BenchUi {
    QuestUi ui;
    std::string questPath;
    int errors = 0;
};

int ChooseGiven(const QuestUi* ui, FileDialogRequest* request)
{
    snprintf(request->path, kPathBufferSize, "%s", ((BenchUi*)ui->context)->questPath.c_str());
    return 1;
}
int AnswerYes(const QuestUi*, const char*, const char*, const QuestionSubject*) { return 1; }
void CountError(const QuestUi* ui, const char*, const char*, const ErrorDetail*) { ((BenchUi*)ui->context)->errors++; }

void InitBenchUi(BenchUi* bench)
{
    memset(&bench->ui, 0, sizeof bench->ui);
    bench->ui.context = bench;
    bench->ui.chooseFile = ChooseGiven;
    bench->ui.askYesNo = AnswerYes;
    bench->ui.showError = CountError;
}

enum SlotWrite { kImportWrite, kClearWrite, kInPlaceWrite, kInPlaceFlushedWrite, kLockOnly };

// The folders the writes are timed in: the build tree's disk, and a tmpfs where the flush costs nothing.
const char* const kWriteFolders[] = {SORVANE_BUILD_DIR, "/dev/shm"};

void WriteSlot(benchmark::State& state, SlotWrite kind, const char* base)
{
    BenchSave save(base);
    if (save.dir.empty()) {
        state.SkipWithError("no folder to write in");
        return;
    }
    BenchUi bench;
    InitBenchUi(&bench);
    bench.questPath = JoinPath(save.dir, "quest.que");
    WriteFileBytes(bench.questPath, PatternQuest(3, 9999, "q"));
    Bytes image = PatternQuest(3, 9999, "q");
    // Every import writes what the last one did, so the slot is always as the table shows it and is never refused
    // as changed since it was read. A cleared slot is empty, and an empty slot is not cleared again: its quest is
    // put back between rounds, outside the time.
    Bytes start;
    ReadFileBytes(save.path, &start);
    std::copy(image.begin(), image.end(), start.begin() + SlotStart(3));
    WriteFileBytes(save.path, start);
    SlotTable table;
    LoadSaveFile(&table, save.path.c_str());
    snprintf(table.savePath, sizeof table.savePath, "%s", save.path.c_str());
    table.loaded = 1;

    for (auto _ : state) {
        int done = 0;
        switch (kind) {
        case kImportWrite: done = ImportQuest(&bench.ui, &table, 3); break;
        case kClearWrite: done = ClearQuestSlot(&bench.ui, &table, 3); break;
        case kInPlaceWrite:
        case kInPlaceFlushedWrite: {
            // The write that import and clear did before: 26,640 bytes into the open save file, no flush; and the
            // fallback where the folder takes no new file: the same write, flushed to the disk.
            const StagedWriteCalls* c = &kPlatformWriteCalls;
            FileHandle file;
            int error = 0;
            size_t written = 0;
            done = c->open(save.path.c_str(), kOpenToUpdate, &file, &error);
            if (!done) break;
            done = c->writeAt(file, SlotStart(3), image.data(), image.size(), &written, &error) &&
                   (kind == kInPlaceWrite || c->flush(file, &error));
            if (!c->close(file, &error)) done = 0;
            break;
        }
        case kLockOnly: {
            // What the lock adds to every import, clear and export: taking it and letting it go, nobody else holding.
            SaveLock lock;
            int busy = 0;
            done = LockSaveFile(save.path.c_str(), &lock, &busy);
            if (done) UnlockSaveFile(&lock);
            break;
        }
        }
        if (!done || bench.errors) state.SkipWithError("the write failed");
        if (kind == kClearWrite) {
            state.PauseTiming();
            WriteFileBytes(save.path, start);
            state.ResumeTiming();
        }
    }
}

BENCHMARK_CAPTURE(WriteSlot, import_whole_file_disk, kImportWrite, kWriteFolders[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, clear_whole_file_disk, kClearWrite, kWriteFolders[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, in_place_slot_disk, kInPlaceWrite, kWriteFolders[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, in_place_flushed_disk, kInPlaceFlushedWrite, kWriteFolders[0])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, lock_only_disk, kLockOnly, kWriteFolders[0])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, import_whole_file_tmpfs, kImportWrite, kWriteFolders[1])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, clear_whole_file_tmpfs, kClearWrite, kWriteFolders[1])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, in_place_slot_tmpfs, kInPlaceWrite, kWriteFolders[1])->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, in_place_flushed_tmpfs, kInPlaceFlushedWrite, kWriteFolders[1])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteSlot, lock_only_tmpfs, kLockOnly, kWriteFolders[1])->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
