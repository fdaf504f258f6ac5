// Failures met under the save file's lock, and the lock taken for an operation.
#include "ops/save_failure.h"

#include <stdio.h>

#include "platform/system_error.h"
#include "quest_ui.h"

// Failures noted here end in NoteFailure, which fills a SaveFailure that ReportSaveFailure later
// turns into the box. LockForOperation joins the steps: TakeSaveLock words the reason, NoteFailure
// stores it.
static const char kReasonSaveBusy[] = "another program is writing the save file";

// Leaves slotPartlyWritten and leftChanged as they are, though ReportSaveFailure reads both, so
// the caller must have set them.
int NoteFailure(SaveFailure* failure, uint32_t code, const char* sentence, const char* caption, const char* reason)
{
    failure->code = code;
    // Only the pointers are kept, so sentence and caption must outlive the record.
    failure->sentence = sentence;
    failure->caption = caption;
    // Copied, since callers pass a buffer on their own stack; a longer reason is cut to fit.
    snprintf(failure->reason, sizeof failure->reason, "%s", reason);
    return 0;
}

int NoteSaveFailure(SaveFailure* failure, uint32_t code, const char* savePath, int systemError)
{
    char reason[kErrorReasonSize];
    DescribeFileError(systemError, savePath, reason, sizeof reason);
    return NoteFailure(failure, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, reason);
}

void ReportSaveFailure(const QuestUi* ui, const char* savePath, const SaveFailure* failure)
{
    ErrorDetail detail = {savePath, failure->reason, failure->slotPartlyWritten, 0, 0, failure->leftChanged};
    ReportErrorWithDetail(ui, failure->code, failure->sentence, failure->caption, &detail);
}

int TakeSaveLock(const char* savePath, SaveLock* lock, char* reason)
{
    int busy = 0;
    // An error left by an earlier call must not pass for this attempt's.
    ClearSystemError();
    // On success reason stays unwritten.
    if (LockSaveFile(savePath, lock, &busy)) return 1;
    if (busy)
        snprintf(reason, kErrorReasonSize, "%s", kReasonSaveBusy);
    else
        DescribeLockFailure(savePath, reason, kErrorReasonSize);
    return 0;
}

int LockForOperation(const char* savePath, uint32_t code, SaveLock* lock, SaveFailure* failure)
{
    char reason[kErrorReasonSize];
    if (TakeSaveLock(savePath, lock, reason)) return 1;
    return NoteFailure(failure, code, kSentenceSaveCannotOpen, kCaptionFileOpenError, reason);
}
