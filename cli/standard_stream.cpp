// Reading a quest file from stdin as the import reads one from a file.
#include "standard_stream.h"

#include <string.h>

#include "messages.h"
#include "output.h"
#include "platform/console.h"
#include "platform/system_error.h"

const char kStdinName[] = "stdin";
const char kStdoutName[] = "stdout";

int IsStandardStream(const char* path) { return strcmp(path, "-") == 0; }

int ReadQuestFromStdin(const QuestUi* ui, unsigned char image[kSlotSize])
{
    if (CanAskUser()) {
        PrintError("stdin is a terminal, which holds no quest file: redirect a quest file into it, or give its name");
        return 0;
    }
    // One byte more than a quest file holds tells a longer input without reading all of it.
    unsigned char input[kSlotSize + 1];
    size_t got = 0;
    ClearSystemError();
    if (!ReadInputBytes(input, sizeof input, &got)) {
        char reason[kErrorReasonSize];
        DescribeFileFailure(nullptr, reason, sizeof reason);
        ReportErrorAbout(ui, kErrorQuestRead, kSentenceQuestCannotOpen, kCaptionFileOpenError, kStdinName, reason);
        return 0;
    }
    if (got != kSlotSize) {
        char reason[kErrorReasonSize];
        if (got > kSlotSize)
            strcpy(reason, "more than 26,640 bytes; a quest file has 26,640");
        else
            DescribeQuestFileSize(got, reason, sizeof reason);
        ReportErrorAbout(ui, kErrorQuestWrongSize, kSentenceWrongSize, kCaptionFileOpenError, kStdinName, reason);
        return 0;
    }
    memcpy(image, input, kSlotSize);
    return 1;
}
