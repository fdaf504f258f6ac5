// The open sequence that every way of making a save file current goes through.
#include "ops/save_open.h"

#include <string.h>

#include "messages.h"
#include "platform/file_read.h"
#include "platform/path_limit.h"
#include "quest_ui.h"
#include "save/slot_table.h"

// Only a regular file is a save file. The refused file stays held while its box is shown, so no other program can
// change it meanwhile.
static int TestSaveFile(const QuestUi* ui, const char* path)
{
    const StagedWriteCalls* c = FileCallsOf(ui);
    FileHandle file;
    FileFacts facts;
    int error = 0;
    if (!OpenRegularFile(c, path, kOpenToReadHeld, &file, &facts, &error)) {
        if (error)
            ReportFileErrorCode(ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError, path, error);
        else
            ReportErrorAbout(ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError, path,
                             DescribeFileKind(facts.kind));
        return 0;
    }
    uint64_t size = facts.size;
    char reason[kErrorReasonSize];
    DescribeSaveSize(size, reason, sizeof reason);
    switch (ClassifySaveSize(size)) {
    case kSaveAccepted:
        c->close(file, &error);
        return 1;
    case kSaveEncrypted:
        ReportErrorAbout(ui, kErrorSaveEncrypted, kSentenceEncrypted, kCaptionFileOpenError, path, reason);
        break;
    case kSaveWrongSize:
        ReportErrorAbout(ui, kErrorSaveWrongSize, kSentenceWrongSize, kCaptionFileOpenError, path, reason);
        break;
    }
    c->close(file, &error);
    return 0;
}

static int OpenSave(const QuestUi* ui, SlotTable* table, const char* path, int displayNames)
{
    // A path cut to fit would name another file, which later writes would then change.
    if (!PathWithinLimit(path)) {
        ReportErrorAbout(ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError, path,
                         "the path is longer than 259 bytes");
        return 0;
    }
    size_t length = strlen(path);
    char candidate[kPathBufferSize];
    memcpy(candidate, path, length + 1);

    if (!TestSaveFile(ui, candidate)) return 0;

    // Loaded into a copy so that a file that cannot be read leaves the current one, its slots and its path, in
    // place: the boxes then always show the file that writes go to.
    SlotTable loaded = *table;
    int error = 0;
    if (!ReadSlotTableWith(FileCallsOf(ui), &loaded, candidate,
                           displayNames ? kLoadSlots : kLoadSlotsWithoutDisplayNames, &error)) {
        ReportFileErrorCode(ui, kErrorSaveLoad, kSentenceSaveCannotOpen, kCaptionFileOpenError, candidate, error);
        return 0;
    }
    memcpy(loaded.savePath, candidate, length + 1);
    loaded.loaded = 1;
    *table = loaded;
    return 1;
}

int OpenSaveFile(const QuestUi* ui, SlotTable* table, const char* path) { return OpenSave(ui, table, path, 1); }

int OpenSaveFileWithoutDisplayNames(const QuestUi* ui, SlotTable* table, const char* path)
{
    return OpenSave(ui, table, path, 0);
}
