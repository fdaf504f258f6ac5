// The core's reason forms, each with its Japanese; "%d" stands for a number as the core writes it (digits and
// commas), "%s" for any text (a file's name), "%r" for the rest as a reason of its own (said again by the table),
// and in the Japanese "%1", "%2" for what they matched, in order.
#include "reason_text.h"

#include <string.h>

#include "cli_text.h"
#include "platform/system_reason.h"

static int MatchForm(const char* form, const char* text, std::string* parts, int count);

struct ReasonForm {
    const char* english;
    const char* japanese;
};

static const ReasonForm kReasonForms[] = {
    {"out of memory", "メモリが足りません"},
    {"the save file itself", "セーブデータそのものです"},
    {"the save file has changed since it was read", "読み込んだ後にセーブデータが変わりました"},
    {"no longer %d bytes: the save file has changed since it was read",
     "%1バイトではなくなりました。読み込んだ後にセーブデータが変わりました"},
    {"another program is writing the save file", "別のプログラムがセーブデータを書き込んでいます"},
    {"no longer %d bytes: the quest file has changed since its size test",
     "%1バイトではなくなりました。大きさを確かめた後にクエストデータが変わりました"},
    {"quest number 0 marks an empty slot", "クエスト番号0は空きスロットのしるしです"},
    {"slot %d already holds quest %d", "スロット%1にはすでにクエスト番号%2があります"},
    {"the quest file is given twice", "同じクエストデータが二度指定されています"},
    {"the same quest file as %s, given before it", "先に指定した %1 と同じクエストデータです"},
    {"quest %d is also the number of %s, given before it", "クエスト番号%1は先に指定した %2 の番号でもあります"},
    {"the same bytes as %s, given before it", "先に指定した %1 と同じ内容です"},
    {"quest %d is also the number of %s, given after it", "クエスト番号%1は後に指定した %2 の番号でもあります"},
    {"%d quest files for %d empty slots", "クエストデータ%1個に空きスロット%2個"},
    {"%d quest files for %d empty slot", "クエストデータ%1個に空きスロット%2個"},
    {"%d quest file for %d empty slots", "クエストデータ%1個に空きスロット%2個"},
    {"%d quest file for %d empty slot", "クエストデータ%1個に空きスロット%2個"},
    {"%d bytes, the size of encrypted save data", "%1バイトで、暗号化されたセーブデータの大きさです"},
    {"%d bytes, the size of a quest file; a save file has %d",
     "%1バイトで、クエストデータの大きさです。セーブデータは%2バイトです"},
    {"%d bytes; a save file has %d, encrypted save data %d",
     "%1バイトです。セーブデータは%2バイト、暗号化されたセーブデータは%3バイトです"},
    {"%d bytes, the size of a save file; a quest file has %d",
     "%1バイトで、セーブデータの大きさです。クエストデータは%2バイトです"},
    {"%d bytes; a quest file has %d", "%1バイトです。クエストデータは%2バイトです"},
    {"more than %d bytes; a quest file has %d", "%1バイトを超えています。クエストデータは%2バイトです"},
    {"in a folder that takes no new file writes keep no backup, so there is no %s to restore from",
     "新しいファイルを作れないフォルダでは書き込みがバックアップを残さないため、元に戻す %1 がありません"},
    {"there is no %s to restore from", "元に戻す %1 がありません"},
    {"%s is a folder, not a save file", "%1 はセーブデータではなくフォルダです"},
    {"nothing to restore: %s holds the same bytes as %s", "元に戻すものはありません。%1 は %2 と同じバイトです"},
    {"%s holds new content; its former content is kept as %s", "%1 は新しい内容です。元の内容は %2 に残しています"},
    {"%s holds new content", "%1 は新しい内容です"},
    {"%s is new", "%1 は新しいファイルです"},
    {"%s is %r", "%1 は%2"},
    {"no such file", "ファイルがありません"},
    {"a folder, not a file", "ファイルではなくフォルダです"},
    {"not a regular file: a FIFO", "通常のファイルではなく名前付きパイプです"},
    {"not a regular file: a device", "通常のファイルではなくデバイスです"},
    {"not a regular file: a socket", "通常のファイルではなくソケットです"},
    {"not a regular file", "通常のファイルではありません"},
    {"a folder of the save file's name with \".lock\" stands where its lock goes; move or rename that folder",
     "セーブデータのロックを置く場所に、その名前に \".lock\" を付けたフォルダがあります。そのフォルダを移すか"
     "名前を変えてください"},
};

// Matches text against form from their starts, putting what each "%d" and "%s" matched into parts.
static int MatchForm(const char* form, const char* text, std::string* parts, int count)
{
    if (!*form) return !*text;
    if (form[0] == '%' && form[1] == 'd') {
        size_t length = 0;
        while ((text[length] >= '0' && text[length] <= '9') || (length > 0 && text[length] == ',')) length++;
        // The longest run of digits first, then shorter ones, so that a comma after a number may be the form's.
        for (; length > 0; length--) {
            if (count >= 3) return 0;
            parts[count].assign(text, length);
            if (MatchForm(form + 2, text + length, parts, count + 1)) return 1;
        }
        return 0;
    }
    if (form[0] == '%' && form[1] == 's') {
        // The longest first: a file's name may hold the form's words, the core's words after it do not.
        for (size_t length = strlen(text); length >= 1; length--) {
            if (count >= 3) return 0;
            parts[count].assign(text, length);
            if (MatchForm(form + 2, text + length, parts, count + 1)) return 1;
        }
        return 0;
    }
    if (form[0] == '%' && form[1] == 'r') {
        if (count >= 3) return 0;
        parts[count] = JapaneseCoreReason(text);
        return !form[2] && !parts[count].empty();
    }
    return *form == *text && MatchForm(form + 1, text + 1, parts, count);
}

std::string JapaneseCoreReason(const std::string& reason)
{
    for (const ReasonForm& form : kReasonForms) {
        std::string parts[3];
        if (!MatchForm(form.english, reason.c_str(), parts, 0)) continue;
        std::string out;
        for (const char* at = form.japanese; *at; at++) {
            if (at[0] == '%' && at[1] >= '1' && at[1] <= '3') {
                out += parts[at[1] - '1'];
                at++;
            } else {
                out += *at;
            }
        }
        return out;
    }
    return "";
}

std::string ReasonInRunLanguage(const std::string& reason)
{
    if (RunLanguage() != kLanguageJapanese || reason.empty()) return reason;
    std::string japanese = JapaneseCoreReason(reason);
    if (!japanese.empty()) return japanese;
    int code = SystemErrorOfReason(reason);
    if (code) japanese = JapaneseSystemError(code);
    return japanese.empty() ? reason : japanese;
}
