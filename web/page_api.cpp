// What the page calls in the module: it hands over the bytes of the files the user chose, runs the window's steps
// on them through the core, and takes back the bytes of what the core wrote. Every file lives in the module's
// memory; the page alone offers downloads.
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "page_ui.h"
#include "platform/file_access.h"
#include "quest_transfer.h"
#include "save_open.h"
#include "slot_table.h"

static SlotTable g_table;
static QuestUi g_ui;
static PageUiState g_state;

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

// The folders of the quest files that the page hands over and of those the core exports, made as the module starts.
int main(void)
{
    (void)mkdir("/quest", 0777);
    (void)mkdir("/export", 0777);
    return 0;
}

extern "C" {

// Puts size bytes under path (a folder of its own is made first); gives 1 when they are all there.
EMSCRIPTEN_KEEPALIVE int sv_put_file(const char* path, const unsigned char* data, int size)
{
    char folder[kPathBufferSize];
    const char* slash = strrchr(path, '/');
    if (slash && slash != path && (size_t)(slash - path) < sizeof folder) {
        snprintf(folder, sizeof folder, "%.*s", (int)(slash - path), path);
        (void)mkdir(folder, 0777);
    }
    return size >= 0 && ReplaceFileWhole(path, data, (size_t)size, 0, NULL);
}

// The size of the file at path, or -1 when there is none.
EMSCRIPTEN_KEEPALIVE int sv_file_size(const char* path)
{
    ExclusiveFile file;
    if (!OpenExclusiveFile(path, &file)) return -1;
    int size = (int)ExclusiveFileSize(&file);
    CloseExclusiveFile(&file);
    return size;
}

// Copies the file at path into out, which has room for size bytes; gives 1 when exactly size bytes were read.
EMSCRIPTEN_KEEPALIVE int sv_read_file(const char* path, unsigned char* out, int size)
{
    FILE* stream = OpenStream(path, "rb");
    if (!stream) return 0;
    int done = size >= 0 && fread(out, 1, (size_t)size, stream) == (size_t)size && fgetc(stream) == EOF;
    fclose(stream);
    return done;
}

EMSCRIPTEN_KEEPALIVE void sv_remove_file(const char* path) { remove(path); }

// Makes the file at path the current save file, as the window's open does; 0 after an error (see sv_error).
EMSCRIPTEN_KEEPALIVE int sv_open_save(const char* path)
{
    BeginStep(NULL, 0);
    return OpenSaveFileWithoutDisplayNames(&g_ui, &g_table, path);
}

EMSCRIPTEN_KEEPALIVE int sv_slot_number(int slot) { return IsSlotNumber(slot) ? g_table.slots[slot - 1].number : 0; }

// The slot's name as stored: UTF-8, shown in full.
EMSCRIPTEN_KEEPALIVE const char* sv_slot_name(int slot)
{
    return IsSlotNumber(slot) ? g_table.slots[slot - 1].rawName : "";
}

// Exports the slot to path; gives 1 when the quest file is there whole.
EMSCRIPTEN_KEEPALIVE int sv_export(int slot, const char* path)
{
    BeginStep(path, 0);
    return ExportQuest(&g_ui, &g_table, slot);
}

// Imports the quest file at path into the slot with the given answer to the window's question; gives 1 when
// written. With answer 0 nothing is written and sv_asked tells whether the question came.
EMSCRIPTEN_KEEPALIVE int sv_import(int slot, const char* path, int answer)
{
    BeginStep(path, answer);
    return Reread(ImportQuest(&g_ui, &g_table, slot));
}

// Clears the slot with the given answer to the window's question; gives 1 when written.
EMSCRIPTEN_KEEPALIVE int sv_clear(int slot, int answer)
{
    BeginStep(NULL, answer);
    return Reread(ClearQuestSlot(&g_ui, &g_table, slot));
}

// What the last step reported: texts of the core in code page 932, names and paths in UTF-8.
EMSCRIPTEN_KEEPALIVE int sv_asked(void) { return g_state.report.asked; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_format(void)
{
    return g_state.report.questionFormat ? g_state.report.questionFormat : "";
}
EMSCRIPTEN_KEEPALIVE int sv_question_number(void) { return g_state.report.questionNumber; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_name(void) { return g_state.report.questionName; }
EMSCRIPTEN_KEEPALIVE const char* sv_question_caption(void) { return g_state.report.questionCaption; }
EMSCRIPTEN_KEEPALIVE int sv_failed(void) { return g_state.report.failed; }
EMSCRIPTEN_KEEPALIVE const char* sv_error(void) { return g_state.report.error; }
EMSCRIPTEN_KEEPALIVE const char* sv_error_caption(void) { return g_state.report.errorCaption; }
EMSCRIPTEN_KEEPALIVE const char* sv_reason(void) { return g_state.report.reason; }
}
