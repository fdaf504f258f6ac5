// Judging a pack of quest files whole: read every file first, then decide each one by the same rules an add
// refuses by, so that the one-at-a-time refusal of an add and the list of every problem agree.
#include "ops/quest_pack.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ops/quest_add.h"
#include "quest_ui.h"
#include "save/quest_file.h"
#include "save/slot_table.h"

// What the import's read would have shown for the file, kept rather than shown.
struct KeptBox {
    QuestUi ui; // first, so that the core's ui pointer is this one
    PackFile* file;
};

static void KeepBox(const QuestUi* ui, const char* text, const char* caption, const ErrorDetail* detail)
{
    PackFile* file = ((const KeptBox*)ui)->file;
    if (file->code) return;
    file->code = detail->code;
    snprintf(file->text, sizeof file->text, "%s", text);
    snprintf(file->caption, sizeof file->caption, "%s", caption);
    snprintf(file->reason, sizeof file->reason, "%s", detail->reason ? detail->reason : "");
}

// Reads one file whole into file->image, or notes why it cannot be.
static void ReadPackFile(const QuestUi* ui, const char* path, PackFile* file)
{
    KeptBox kept;
    kept.ui = *ui;
    kept.ui.showError = KeepBox;
    kept.ui.askYesNo = NULL;
    kept.ui.noteWrite = NULL;
    kept.file = file;
    unsigned char* image = (unsigned char*)malloc(kSlotSize);
    if (!image) {
        file->verdict = kPackUnreadable;
        snprintf(file->reason, sizeof file->reason, "out of memory");
        return;
    }
    if (!ReadQuestFile(&kept.ui, path, image)) {
        free(image);
        file->verdict = file->code == kErrorQuestWrongSize ? kPackNotQuest : kPackUnreadable;
        // Its size, for a front end that shows it; looked at only here, so that a file read whole costs no more
        // calls than the import's own.
        FileFacts facts;
        int error = 0;
        if (FileCallsOf(ui)->look(path, &facts, &error) && facts.exists && facts.kind == kKindRegular)
            file->size = facts.size;
        return;
    }
    file->image = image;
    file->size = kSlotSize;
    QuestFileInfo info;
    QuestInfoFromImage(image, &info);
    file->number = info.number;
    memcpy(file->rawName, info.rawName, kRawNameSize);
    if (info.number == 0) {
        file->verdict = kPackNotQuest;
        snprintf(file->reason, sizeof file->reason, "quest number 0 marks an empty slot");
    }
}

static int IsQuestRead(const PackFile* file) { return file->image && file->number != 0; }

int JudgeQuestPack(const QuestUi* ui, const SlotTable* table, const char* const* paths, int count,
                   PackJudgement* judgement)
{
    memset(judgement, 0, sizeof *judgement);
    if (count <= 0) return 1;
    PackFile* files = (PackFile*)calloc((size_t)count, sizeof(PackFile));
    if (!files) return 0;
    judgement->files = files;
    judgement->count = count;
    // Undecided files are kPackQuest until the slots are given out.
    for (int i = 0; i < count; i++) {
        files[i].verdict = kPackQuest;
        files[i].other = -1;
        ReadPackFile(ui, paths[i], &files[i]);
    }
    for (int i = 0; i < count; i++) {
        PackFile* file = &files[i];
        if (!IsQuestRead(file)) continue;
        for (int j = 0; j < i && file->verdict == kPackQuest; j++) {
            if (!IsQuestRead(&files[j]) || files[j].verdict == kPackSameBytes) continue;
            if (memcmp(files[j].image, file->image, kSlotSize) != 0) continue;
            file->verdict = kPackSameBytes;
            file->other = j;
        }
        if (file->verdict != kPackQuest) continue;
        int holder = SlotHoldingNumber(table, file->number, 0);
        if (holder) {
            file->verdict = kPackInSave;
            file->slot = holder;
            continue;
        }
        // Another file of this number, that is not a copy of this one nor of the one it copies.
        for (int j = 0; j < count && file->verdict == kPackQuest; j++) {
            if (j == i || !IsQuestRead(&files[j]) || files[j].number != file->number) continue;
            if (memcmp(files[j].image, file->image, kSlotSize) == 0) continue;
            // The first such file is never a copy: the file it would copy comes before it.
            file->verdict = kPackSameNumber;
            file->other = j;
        }
    }
    if (table) {
        int slots[kSlotCount];
        int empty = ChooseEmptySlots(table, slots);
        judgement->emptySlots = empty;
        for (int i = 0; i < count; i++) {
            if (files[i].verdict != kPackQuest) continue;
            if (judgement->goingIn < empty) {
                files[i].verdict = kPackGoesIn;
                files[i].slot = slots[judgement->goingIn++];
            } else {
                files[i].verdict = kPackNoRoom;
                judgement->noRoom++;
            }
        }
    }
    return 1;
}

void FreePackJudgement(PackJudgement* judgement)
{
    for (int i = 0; i < judgement->count; i++) free(judgement->files[i].image);
    free(judgement->files);
    memset(judgement, 0, sizeof *judgement);
}

const char* PackVerdictWord(PackVerdict verdict)
{
    switch (verdict) {
    case kPackGoesIn: return "goes-in";
    case kPackNoRoom: return "no-room";
    case kPackInSave: return "in-save";
    case kPackSameBytes: return "same-bytes";
    case kPackSameNumber: return "same-number";
    case kPackNotQuest: return "not-quest";
    case kPackUnreadable: return "unreadable";
    case kPackQuest: return "quest";
    }
    return "";
}

int PackVerdictIsProblem(PackVerdict verdict)
{
    return verdict != kPackGoesIn && verdict != kPackNoRoom && verdict != kPackQuest;
}
