// Reading a quest file's size, name and number, for the import and for front ends that show a file's quest.
#include "save/quest_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "platform/file_read.h"
#include "quest_ui.h"

static const char kReasonQuestChanged[] = "no longer 26,640 bytes: the quest file has changed since its size test";

// The quest file must be a regular file of exactly one slot image; the test holds it without sharing, as the save
// file's does.
int TestQuestFile(const QuestUi* ui, const char* path)
{
    const StagedWriteCalls* c = FileCallsOf(ui);
    FileHandle file;
    FileFacts facts;
    int error = 0;
    if (!OpenRegularFile(c, path, kOpenToReadHeld, &file, &facts, &error)) {
        if (error)
            ReportFileErrorCode(ui, kErrorQuestOpenTest, kSentenceQuestCannotOpen, kCaptionFileOpenError, path, error);
        else
            ReportErrorAbout(ui, kErrorQuestOpenTest, kSentenceQuestCannotOpen, kCaptionFileOpenError, path,
                             DescribeFileKind(facts.kind));
        return 0;
    }
    if (facts.size != kQuestFileSize) {
        char reason[kErrorReasonSize];
        DescribeQuestFileSize(facts.size, reason, sizeof reason);
        ReportErrorAbout(ui, kErrorQuestWrongSize, kSentenceWrongSize, kCaptionFileOpenError, path, reason);
    }
    c->close(file, &error);
    return facts.size == kQuestFileSize;
}

void QuestInfoFromImage(const unsigned char* image, QuestFileInfo* info)
{
    memset(info->rawName, 0, kRawNameSize);
    for (int i = 0; i < kQuestNameSize; i++) {
        info->rawName[i] = (char)image[kQuestNameOffset + i];
        if (image[kQuestNameOffset + i] == 0) break;
    }
    info->number = DecodeQuestNumber(image + kQuestNumberOffset);
}

int ReadQuestFile(const QuestUi* ui, const char* path, unsigned char image[kSlotSize])
{
    memset(image, 0, kSlotSize);
    if (!TestQuestFile(ui, path)) return 0;
    // A quest file that shrank after its size test would put zeros into the slot, and one that grew is no longer
    // the file tested: the read takes one byte more to see it.
    unsigned char* bytes = (unsigned char*)malloc(kSlotSize + 1);
    FileRead read;
    memset(&read, 0, sizeof read);
    int done = bytes && ReadRegularFile(FileCallsOf(ui), path, kOpenToRead, 0, bytes, kSlotSize + 1, &read);
    int whole = done && read.got == (size_t)kSlotSize;
    if (whole) memcpy(image, bytes, kSlotSize);
    free(bytes);
    if (!whole) {
        const char* reason = done ? kReasonQuestChanged : read.error || !bytes ? "" : DescribeFileKind(read.open.kind);
        if (reason[0])
            ReportErrorAbout(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, path, reason);
        else
            ReportFileErrorCode(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, path,
                                read.error);
        return 0;
    }
    return 1;
}

int ReadQuestFileInfo(const QuestUi* ui, const char* path, QuestFileInfo* info)
{
    unsigned char image[kSlotSize];
    if (!ReadQuestFile(ui, path, image)) return 0;
    QuestInfoFromImage(image, info);
    return 1;
}
