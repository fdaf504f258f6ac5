// The open sequence that every way of making a save file current goes through.
#include "save_open.h"

#include <string.h>

#include "messages.h"
#include "platform/file_access.h"
#include "quest_ui.h"
#include "slot_table.h"

// The refused file stays held while its box is shown, so no other program can change it meanwhile.
static int TestSaveFile(const QuestUi* ui, const char* path)
{
    ExclusiveFile file;
    if (!OpenExclusiveFile(path, &file)) {
        ReportError(ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError);
        return 0;
    }
    switch (ClassifySaveSize(ExclusiveFileSize(&file))) {
    case kSaveAccepted:
        CloseExclusiveFile(&file);
        return 1;
    case kSaveEncrypted:
        ReportError(ui, kErrorSaveEncrypted, kSentenceEncrypted, kCaptionFileOpenError);
        break;
    case kSaveWrongSize:
        ReportError(ui, kErrorSaveWrongSize, kSentenceWrongSize, kCaptionFileOpenError);
        break;
    }
    CloseExclusiveFile(&file);
    return 0;
}

int OpenSaveFile(const QuestUi* ui, SlotTable* table, const char* path)
{
    // A path cut to fit would name another file, which later writes would then change.
    size_t length = strlen(path);
    if (length >= kPathBufferSize) {
        ReportError(ui, kErrorSaveOpenTest, kSentenceSaveCannotOpen, kCaptionFileOpenError);
        return 0;
    }
    char candidate[kPathBufferSize];
    memcpy(candidate, path, length + 1);

    if (!TestSaveFile(ui, candidate)) return 0;

    // Loaded into a copy so that a file that cannot be read leaves the current one, its slots and its path, in
    // place: the boxes then always show the file that writes go to.
    SlotTable loaded = *table;
    if (!LoadSaveFile(&loaded, candidate)) {
        ReportError(ui, kErrorSaveLoad, kSentenceSaveCannotOpen, kCaptionFileOpenError);
        return 0;
    }
    memcpy(loaded.savePath, candidate, length + 1);
    loaded.loaded = 1;
    *table = loaded;
    return 1;
}
