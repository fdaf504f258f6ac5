// The program's error texts, captions and questions. This file is compiled to code page 932.
#include "messages.h"

#include <stdio.h>

#include "platform/system_error.h"
#include "quest_ui.h"
#include "save/save_layout.h"

// Captions, sentences and question formats come first, and the functions below turn a code and a
// sentence into one call of the QuestUi's showError. ReportError, ReportFileError and
// ReportFileErrorCode differ only in how they get the path and reason; all pass through
// ReportErrorAbout to ReportErrorWithDetail, which builds the text. The two size describers stand
// apart and write an English detail into the caller's buffer.
const char kCaptionFileOpenError[] = "File Open Error!";
const char kCaptionError[] = "Error!";

const char kSentenceSaveCannotOpen[] = "セーブデータが開けません。";
const char kSentenceQuestCannotOpen[] = "クエストデータが開けません。";
const char kSentenceWrongSize[] = "ファイルサイズが違います。";
const char kSentenceEncrypted[] = "暗号化されたセーブデータには対応していません。";
const char kSentenceErrorOccurred[] = "エラーが発生しました。";
const char kSentenceDuplicateFormat[] = "No.%dとクエスト番号が重複しています。";
const char kSentenceSaveChanged[] = "読み込んだ後にセーブデータが変更されたので、更新で今の内容を表示してください。";
const char kSentenceNumberZero[] = "クエスト番号0は空きスロットを表すため、このクエストは書き込めません。";

// The number of quest files comes first, then the number of empty slots; both are %d, so swapped
// arguments would go unnoticed.
const char kSentenceAddTooManyFormat[] = "クエストデータが%d個ありますが、空きスロットは%d個です。";
const char kSentenceAddNumberZero[] = "クエスト番号が0のクエストは追加できません。";
const char kSentenceAddNumberTwice[] = "同じクエスト番号のクエストデータが複数あります。";
const char kSentenceNoBackup[] = "元に戻すバックアップ（.bak）がありません。";
const char kSentenceNothingToRestore[] = "バックアップ（.bak）はセーブデータと同じなので、元に戻すものがありません。";
const char kSentenceBackupCannotOpen[] = "バックアップ（.bak）が開けません。";
const char kSentenceRestoreFailed[] = "セーブデータをバックアップ（.bak）から元に戻せません。";

const char kQuestionWriteFormat[] = "クエスト番号：%d\nクエスト名：%s\n\nこのクエストを書き込みますか？";
const char kCaptionConfirm[] = "確認";
const char kQuestionDeleteFormat[] = "%sを削除しますか？";
const char kCaptionDelete[] = "削除";
// Unlike the restore and move lines, this one has no line break at its end, so whoever joins
// several must add it.
const char kQuestionAddLineFormat[] = "スロット%d：クエスト番号%d　%s";
const char kQuestionAddEmpty[] = "（空きスロットへ）";
const char kQuestionAddClose[] = "クエストを書き込みますか？";
const char kQuestionNoBackupLine[] =
    "\n\nフォルダに新しいファイルを作れないため、バックアップ（.bak）を残さずにセーブデータへ直接書き込みます。";
const char kQuestionRestoreLineFormat[] = "スロット%d：No.%d %s → No.%d %s\n";
const char kQuestionRestoreNoSlot[] = "クエストスロットは同じです（ほかのデータが違います）。\n";
// The leading line break leaves a blank line after the slot lines, which each end in one of their
// own.
const char kQuestionRestoreClose[] =
    "\nセーブデータをバックアップ（.bak）の内容に戻しますか？\n今のセーブデータはバックアップになります。";
const char kCaptionRestore[] = "バックアップから戻す";
const char kQuestEmptyName[] = "（空き）";
const char kQuestionMoveLineFormat[] = "スロット%d：%s → %s\n";
const char kQuestionQuestFormat[] = "クエスト番号%d　%s";
const char kQuestionSwapCloseFormat[] = "\nスロット%dとスロット%dを入れ替えますか？";
const char kQuestionMoveCloseFormat[] = "\nクエストをスロット%dからスロット%dへ移しますか？";

// The code is padded to eight upper-case hex digits. The command line's PackProblemLines searches
// for "ErrorCode 0x04000001" in that form, so a change here must be made there too.
void FormatErrorText(char* out, size_t size, uint32_t code, const char* sentence)
{
    snprintf(out, size, "ErrorCode 0x%08X\n\n%s", (unsigned)code, sentence);
}

// Slots count from 1, and each has its code 0x100 above the one before: slot 1 gives
// kErrorClearSlot1 itself, slot 3 gives it plus 0x200.
uint32_t ClearSlotErrorCode(int slot) { return kErrorClearSlot1 + (uint32_t)(slot - 1) * 0x100; }

// The code argument overrides whatever detail->code holds, in a copy, so the caller's detail stays
// as it was. The text and the copy live on this stack frame: a showError that keeps them past its
// return must copy them.
void ReportErrorWithDetail(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption,
                           const ErrorDetail* detail)
{
    char text[kErrorTextSize];
    FormatErrorText(text, sizeof text, code, sentence);
    ErrorDetail coded = *detail;
    coded.code = code;
    ui->showError(ui, text, caption, &coded);
}

// A null reason becomes an empty text, but path is handed on as it is, so showError must expect
// NULL there.
void ReportErrorAbout(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path,
                      const char* reason)
{
    ErrorDetail detail = {path, reason ? reason : "", 0, 0, 0, ""};
    ReportErrorWithDetail(ui, code, sentence, caption, &detail);
}

void ReportError(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption)
{
    ReportErrorAbout(ui, code, sentence, caption, NULL, "");
}

void ReportFileError(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path)
{
    char reason[kErrorReasonSize];
    DescribeFileFailure(path, reason, sizeof reason);
    ReportErrorAbout(ui, code, sentence, caption, path, reason);
}

// For a caller that holds the system's error code itself; ReportFileError passes none on.
void ReportFileErrorCode(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption, const char* path,
                         int systemError)
{
    char reason[kErrorReasonSize];
    DescribeFileError(systemError, path, reason, sizeof reason);
    ReportErrorAbout(ui, code, sentence, caption, path, reason);
}

// 462848 as "462,848": sizes read as the user's file manager shows them.
static void FormatByteCount(uint64_t value, char* out, size_t size)
{
    char digits[24];
    int length = snprintf(digits, sizeof digits, "%llu", (unsigned long long)value);
    size_t at = 0;
    for (int i = 0; i < length && at + 1 < size; i++) {
        // A comma goes in where the digits left are a multiple of three: 462848 has six, so only i
        // = 3 gets one. The size check keeps room for the comma, its digit and the terminator. A
        // short buffer cuts the number; size must be at least 1.
        if (i > 0 && (length - i) % 3 == 0 && at + 2 < size) out[at++] = ',';
        out[at++] = digits[i];
    }
    out[at] = '\0';
}

void DescribeSaveSize(uint64_t size, char* out, size_t outSize)
{
    char bytes[32];
    FormatByteCount(size, bytes, sizeof bytes);
    // The sizes inside the texts are written out by hand, so they must change together with the
    // constants compared here.
    if (size == kEncryptedSaveSize)
        snprintf(out, outSize, "%s bytes, the size of encrypted save data", bytes);
    else if (size == kQuestFileSize)
        snprintf(out, outSize, "%s bytes, the size of a quest file; a save file has 462,848", bytes);
    else
        snprintf(out, outSize, "%s bytes; a save file has 462,848, encrypted save data 462,864", bytes);
}

void DescribeQuestFileSize(uint64_t size, char* out, size_t outSize)
{
    char bytes[32];
    FormatByteCount(size, bytes, sizeof bytes);
    if (size == kSaveFileSize)
        snprintf(out, outSize, "%s bytes, the size of a save file; a quest file has 26,640", bytes);
    else
        snprintf(out, outSize, "%s bytes; a quest file has 26,640", bytes);
}
