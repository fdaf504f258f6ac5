// The program's error texts, captions and questions. This file is compiled to code page 932.
#include "messages.h"

#include <stdio.h>

#include "quest_ui.h"

const char kCaptionFileOpenError[] = "File Open Error!";
const char kCaptionError[] = "Error!";

const char kSentenceSaveCannotOpen[] = "セーブデータが開けません。";
const char kSentenceQuestCannotOpen[] = "クエストデータが開けません。";
const char kSentenceWrongSize[] = "ファイルサイズが違います。";
const char kSentenceEncrypted[] = "暗号化されたセーブデータには対応していません。";
const char kSentenceErrorOccurred[] = "エラーが発生しました。";
const char kSentenceDuplicateFormat[] = "No.%dとクエスト番号が重複しています。";

const char kQuestionWriteFormat[] = "クエスト番号：%d\nクエスト名：%s\n\nこのクエストを書き込みますか？";
const char kCaptionConfirm[] = "確認";
const char kQuestionDeleteFormat[] = "%sを削除しますか？";
const char kCaptionDelete[] = "削除";

void FormatErrorText(char* out, size_t size, uint32_t code, const char* sentence)
{
    snprintf(out, size, "ErrorCode 0x%08X\n\n%s", (unsigned)code, sentence);
}

void ReportError(const QuestUi* ui, uint32_t code, const char* sentence, const char* caption)
{
    char text[kErrorTextSize];
    FormatErrorText(text, sizeof text, code, sentence);
    ui->showError(ui, text, caption);
}
