// The size test's open, once for the save file and the quest files.
#include "save/held_file.h"

#include "messages.h"
#include "platform/file_read.h"
#include "quest_ui.h"

int OpenHeldFile(const QuestUi* ui, const char* path, uint32_t code, const char* sentence, FileHandle* file,
                 FileFacts* facts)
{
    int error = 0;
    if (OpenRegularFile(FileCallsOf(ui), path, kOpenToReadHeld, file, facts, &error)) return 1;
    if (error)
        ReportFileErrorCode(ui, code, sentence, kCaptionFileOpenError, path, error);
    else
        ReportErrorAbout(ui, code, sentence, kCaptionFileOpenError, path, DescribeFileKind(facts->kind));
    return 0;
}
