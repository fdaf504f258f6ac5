// What the page calls in the module: it hands over the bytes of the files the user chose, runs the window's steps
// on them through the core, and takes back the bytes of what the core wrote. Every file lives in the module's
// memory; the page alone offers downloads, and keeps the save as it was opened for the backup's download, so the
// module writes no backup of its own.
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "messages.h"
#include "ops/quest_add.h"
#include "ops/quest_pack.h"
#include "ops/quest_transfer.h"
#include "ops/save_open.h"
#include "ops/slot_move.h"
#include "page_api.h"
#include "page_ui.h"
#include "platform/file_read.h"
#include "platform/path.h"
#include "save/quest_file.h"
#include "save/quest_file_name.h"
#include "save/save_layout.h"
#include "save/slot_table.h"

static SlotTable g_table;
static QuestUi g_ui;
static PageUiState g_state;
static PackJudgement g_pack;

// A fresh report and the answers of this step.
static void BeginStep(const char* chosenPath, int answer)
{
    g_state.chosenPath = chosenPath;
    g_state.answer = answer;
    InitPageUi(&g_ui, &g_state);
}

// After a write the slots are read again, as the window re-reads its boxes.
static int Reread(int done)
{
    if (done) LoadSaveFileWithoutDisplayNames(&g_table, g_table.savePath);
    return done;
}

// Makes the folder of path, which the page's paths always have ("/quest/x.que").
static void MakeFolderOf(const char* path)
{
    char folder[kPathBufferSize];
    if (FolderOfPath(path, kPathSeparators, folder, sizeof folder)) (void)mkdir(folder, 0777);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int sv_file_size(const char* path)
{
    FileHandle file;
    FileFacts facts;
    int error = 0;
    if (!OpenRegularFile(&kPlatformWriteCalls, path, kOpenToReadHeld, &file, &facts, &error)) return -1;
    kPlatformWriteCalls.close(file, &error);
    return facts.size > 0x7FFFFFFF ? -1 : (int)facts.size;
}

// The file must hold exactly size bytes: a read of one more shows that it holds no more.
EMSCRIPTEN_KEEPALIVE int sv_read_file(const char* path, unsigned char* out, int size)
{
    if (size < 0) return 0;
    unsigned char* bytes = (unsigned char*)malloc((size_t)size + 1);
    FileRead read;
    int done = bytes && ReadRegularFile(&kPlatformWriteCalls, path, kOpenToRead, 0, bytes, (size_t)size + 1, &read) &&
               read.got == (size_t)size;
    if (done) memcpy(out, bytes, (size_t)size);
    free(bytes);
    return done;
}

EMSCRIPTEN_KEEPALIVE void sv_remove_file(const char* path) { remove(path); }

EMSCRIPTEN_KEEPALIVE int sv_open_save(const char* path)
{
    BeginStep(NULL, 0);
    return OpenSaveFileWithoutDisplayNames(&g_ui, &g_table, path);
}

EMSCRIPTEN_KEEPALIVE void sv_warm_up(const char* path)
{
    SlotTable kept = g_table;
    (void)sv_open_save(path);
    g_table = kept;
    BeginStep(NULL, 0);
}

EMSCRIPTEN_KEEPALIVE int sv_slot_number(int slot) { return IsSlotNumber(slot) ? g_table.slots[slot - 1].number : 0; }

EMSCRIPTEN_KEEPALIVE const char* sv_slot_name(int slot)
{
    return IsSlotNumber(slot) ? g_table.slots[slot - 1].rawName : "";
}

EMSCRIPTEN_KEEPALIVE int sv_export(int slot, const char* path)
{
    MakeFolderOf(path);
    BeginStep(path, 0);
    return ExportQuest(&g_ui, &g_table, slot);
}

EMSCRIPTEN_KEEPALIVE int sv_import(int slot, const char* path, int answer)
{
    BeginStep(path, answer);
    return Reread(ImportQuest(&g_ui, &g_table, slot, kNoSaveBackup));
}

EMSCRIPTEN_KEEPALIVE int sv_clear(int slot, int answer)
{
    BeginStep(NULL, answer);
    return Reread(ClearQuestSlot(&g_ui, &g_table, slot, kNoSaveBackup));
}

// The page's list of paths, joined by '\n', cut into its paths in a copy of its own.
struct PathList {
    char* list;
    const char** each;
    int count;
};

// Gives 1 with the paths; 0 for an empty list or when memory ran out (nothing to free).
static int SplitPaths(const char* paths, PathList* out)
{
    size_t length = strlen(paths);
    out->count = 1;
    for (const char* at = paths; *at; at++) out->count += *at == '\n';
    out->list = (char*)malloc(length + 1);
    out->each = (const char**)malloc(sizeof(char*) * (size_t)out->count);
    if (!out->list || !out->each || length == 0) {
        free(out->list);
        free(out->each);
        return 0;
    }
    memcpy(out->list, paths, length + 1);
    out->each[0] = out->list;
    for (int i = 1; i < out->count; i++) {
        char* end = strchr((char*)out->each[i - 1], '\n');
        *end = '\0';
        out->each[i] = end + 1;
    }
    return 1;
}

static void FreePaths(PathList* list)
{
    free(list->each);
    free(list->list);
}

EMSCRIPTEN_KEEPALIVE int sv_add(const char* paths, int answer)
{
    BeginStep(NULL, answer);
    PathList list;
    if (!SplitPaths(paths, &list)) return 0;
    int done = AddQuests(&g_ui, &g_table, list.each, list.count, kNoSaveBackup);
    FreePaths(&list);
    return Reread(done);
}

EMSCRIPTEN_KEEPALIVE int sv_judge_pack(const char* paths)
{
    BeginStep(NULL, 0);
    FreePackJudgement(&g_pack);
    if (!paths[0]) return 0;
    PathList list;
    if (!SplitPaths(paths, &list)) return -1;
    int done = JudgeQuestPack(&g_ui, &g_table, list.each, list.count, &g_pack);
    FreePaths(&list);
    return done ? g_pack.count : -1;
}

static const PackFile* PackFileAt(int i) { return i >= 0 && i < g_pack.count ? &g_pack.files[i] : NULL; }

EMSCRIPTEN_KEEPALIVE int sv_pack_count(void) { return g_pack.count; }
EMSCRIPTEN_KEEPALIVE int sv_pack_empty_slots(void) { return g_pack.emptySlots; }
EMSCRIPTEN_KEEPALIVE const char* sv_pack_verdict(int i)
{
    return PackFileAt(i) ? PackVerdictWord(PackFileAt(i)->verdict) : "";
}
EMSCRIPTEN_KEEPALIVE int sv_pack_slot(int i) { return PackFileAt(i) ? PackFileAt(i)->slot : 0; }
EMSCRIPTEN_KEEPALIVE int sv_pack_other(int i) { return PackFileAt(i) ? PackFileAt(i)->other : -1; }
EMSCRIPTEN_KEEPALIVE int sv_pack_number(int i) { return PackFileAt(i) ? PackFileAt(i)->number : 0; }
EMSCRIPTEN_KEEPALIVE const char* sv_pack_name(int i) { return PackFileAt(i) ? PackFileAt(i)->rawName : ""; }
EMSCRIPTEN_KEEPALIVE double sv_pack_size(int i) { return PackFileAt(i) ? (double)PackFileAt(i)->size : 0; }
EMSCRIPTEN_KEEPALIVE const char* sv_pack_reason(int i) { return PackFileAt(i) ? PackFileAt(i)->reason : ""; }

EMSCRIPTEN_KEEPALIVE int sv_move_check(int from, int to) { return (int)CheckSlotMove(&g_table, from, to); }
EMSCRIPTEN_KEEPALIVE int sv_swap_check(int a, int b) { return (int)CheckSlotSwap(&g_table, a, b); }

EMSCRIPTEN_KEEPALIVE int sv_swap(int a, int b, int answer)
{
    BeginStep(NULL, answer);
    return Reread(SwapQuestSlots(&g_ui, &g_table, a, b, kNoSaveBackup));
}

EMSCRIPTEN_KEEPALIVE int sv_move(int from, int to, int answer)
{
    BeginStep(NULL, answer);
    return Reread(MoveQuestSlot(&g_ui, &g_table, from, to, kNoSaveBackup));
}

EMSCRIPTEN_KEEPALIVE const char* sv_export_name(int slot)
{
    static char name[kPathBufferSize];
    name[0] = '\0';
    if (SlotHoldsQuest(&g_table, slot)) {
        const QuestSlot* row = &g_table.slots[slot - 1];
        MakeQuestFilePath("", slot, row->number, row->rawName, name, sizeof name);
    }
    return name;
}

static QuestFileInfo g_quest;

EMSCRIPTEN_KEEPALIVE int sv_quest_of(const unsigned char* bytes, int size)
{
    memset(&g_quest, 0, sizeof g_quest);
    if (!bytes || size != kQuestFileSize) return 0;
    QuestInfoFromImage(bytes, &g_quest);
    if (g_quest.number == 0) memset(&g_quest, 0, sizeof g_quest); // an empty slot's image, not a quest
    return g_quest.number;
}

EMSCRIPTEN_KEEPALIVE const char* sv_quest_name(void) { return g_quest.rawName; }

static int IsChange(int i) { return i >= 0 && i < g_state.report.changeCount; }

EMSCRIPTEN_KEEPALIVE int sv_change_count(void) { return g_state.report.changeCount; }
EMSCRIPTEN_KEEPALIVE int sv_change_slot(int i) { return IsChange(i) ? g_state.report.changes[i].slot : 0; }
EMSCRIPTEN_KEEPALIVE int sv_change_number(int i) { return IsChange(i) ? g_state.report.changes[i].number : 0; }
EMSCRIPTEN_KEEPALIVE const char* sv_change_name(int i) { return IsChange(i) ? g_state.report.changes[i].name : ""; }
EMSCRIPTEN_KEEPALIVE int sv_refused_file(void) { return g_state.report.refusedFile - 1; }
EMSCRIPTEN_KEEPALIVE int sv_holding_slot(void) { return g_state.report.holdingSlot; }

EMSCRIPTEN_KEEPALIVE int sv_asked(void) { return g_state.report.asked; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_format(void)
{
    return g_state.report.questionFormat ? g_state.report.questionFormat : "";
}
EMSCRIPTEN_KEEPALIVE int sv_question_number(void) { return g_state.report.questionNumber; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_name(void) { return g_state.report.questionName; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_caption(void) { return g_state.report.questionCaption; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_warning(void)
{
    // The line as the window puts it after its question, less the empty line before it.
    const char* line = kQuestionNoBackupLine;
    while (*line == '\n') line++;
    return g_state.report.asked && g_state.report.noBackup ? line : "";
}
EMSCRIPTEN_KEEPALIVE int sv_failed(void) { return g_state.report.failed; }
EMSCRIPTEN_KEEPALIVE const char* sv_error(void) { return g_state.report.error; }
EMSCRIPTEN_KEEPALIVE uint32_t sv_error_code(void) { return g_state.report.errorCode; }
EMSCRIPTEN_KEEPALIVE const char* sv_error_caption(void) { return g_state.report.errorCaption; }
EMSCRIPTEN_KEEPALIVE const char* sv_reason(void) { return g_state.report.reason; }
EMSCRIPTEN_KEEPALIVE const char* sv_left_changed(void) { return g_state.report.leftChanged; }
}
