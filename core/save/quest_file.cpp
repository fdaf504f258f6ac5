// Reading a quest file's size, name and number, for the import and for front ends that show a file's quest.
#include "save/quest_file.h"

#include <stdio.h>
#include <string.h>

#include "messages.h"
#include "platform/file_access.h"
#include "platform/system_error.h"

// The quest file must be exactly one slot image; the test holds it without sharing, as the save file's does.
int TestQuestFile(const QuestUi* ui, const char* path)
{
    ClearSystemError();
    ExclusiveFile file;
    if (!OpenExclusiveFile(path, &file)) {
        ReportFileError(ui, kErrorQuestOpenTest, kSentenceQuestCannotOpen, kCaptionFileOpenError, path);
        return 0;
    }
    uint64_t size = ExclusiveFileSize(&file);
    if (size != kQuestFileSize) {
        char reason[kErrorReasonSize];
        DescribeQuestFileSize(size, reason, sizeof reason);
        ReportErrorAbout(ui, kErrorQuestWrongSize, kSentenceWrongSize, kCaptionFileOpenError, path, reason);
        CloseExclusiveFile(&file);
        return 0;
    }
    CloseExclusiveFile(&file);
    return 1;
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
    ClearSystemError();
    FILE* quest = OpenStream(path, "rb");
    // A quest file that shrank after its size test would put zeros into the slot.
    int whole = quest && fread(image, 1, kSlotSize, quest) == (size_t)kSlotSize;
    if (quest) fclose(quest);
    if (!whole) {
        ReportFileError(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, path);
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
