// The two columns of the command line's texts. English says what a player would say; the Japanese speaks as the
// window's boxes do.
#include "cli_text.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "messages.h"
#include "platform/user_language.h"

// Holds the command line's wording and picks the words that fit the user's language or the core's
// error code. Say finds a phrase by its place in kPhrases, and Formatted puts the caller's values
// into it. The core's errors go another way: EnglishErrorSentence chooses an English format by
// code and fills it with numbers read out of the core's own sentence. The tables are constant, and
// no call leaves anything behind for the next. A format that comes out of a table cannot be
// checked against its arguments by the compiler, so a changed phrase has to be matched to its
// callers by hand.
struct PhraseText {
    // Both columns get the same arguments, so they must ask for the same types in the same order.
    // That is why the Japanese of "%d quest files, %d empty slot%s, %d can go in" also has a %s
    // after its second %d: without it the last %d would be handed a string.
    const char* english;
    const char* japanese;
};

// Rows carry no index: the n-th row belongs to the n-th enumerator of Phrase, so a phrase is added
// or removed at the same place in both. One row too many does not compile. One too few does: each
// phrase after the gap gets its neighbour's text, and the last one is left with null pointers. The
// #ifdef gives one row in either branch, which keeps the places equal on all platforms. Phrases
// that begin with ": " or "; " are tails for joining to other text, so their spaces and marks
// matter.
static const PhraseText kPhrases[kPhraseCount] = {
    {"\nslot %d holds %s, which this replaces", "\nスロット%dの%sを置き換えます"},
    {"quest %d %s", "クエスト番号%d %s"},
    {"quest %d", "クエスト番号%d"},
    {"(empty)", "（空き）"},
    {": the folder takes no new file, so the slot will be written into the save file in place",
     ": フォルダに新しいファイルを作れないため、スロットをセーブデータへ直接書き込みます"},
    {": the folder takes no new file, so the slots will be written into the save file in place",
     ": フォルダに新しいファイルを作れないため、スロットをセーブデータへ直接書き込みます"},
    {": no backup will be kept: the folder takes no new file, so the slot will be written into the save file in "
     "place",
     ": フォルダに新しいファイルを作れないため、バックアップを残さずにスロットをセーブデータへ直接書き込みます"},
    {": no backup will be kept: the folder takes no new file, so the slots will be written into the save file in "
     "place",
     ": フォルダに新しいファイルを作れないため、バックアップを残さずにスロットをセーブデータへ直接書き込みます"},
    {" is a folder, so the save file as it was cannot be kept under that name; nothing written (give --no-backup to "
     "write without keeping it)",
     " はフォルダなので、元のセーブデータをその名前で残せません。何も書き込んでいません（残さずに書き込むには "
     "--no-backup を付けてください）"},
#ifdef _WIN32
    {"; see \"Encrypted saves\" in the README (README.txt)", "（README.txt の「Encrypted saves」を参照してください）"},
#else
    {"; see \"Encrypted saves\" in the README or the section ENCRYPTED SAVES of 'man sorvane'",
     "（README の「Encrypted saves」か、man sorvane の ENCRYPTED SAVES の節を参照してください）"},
#endif
    {"; run the command again: it reads the save file afresh", ""},
    {"; to replace slot %d instead, run: %s", "（代わりにスロット%dを置き換えるには: %s）"},
    {"no file matches this name", "この名前に合うファイルがありません"},
    {": the quest file path is longer than 259 bytes", ": クエストデータのパスが259バイトを超えています"},
    {"stdin is not a terminal to answer on; give --yes to write without asking",
     "標準入力が端末でないため答えられません。確認せずに書き込むには --yes を付けてください"},
    {"answered No; the save file is unchanged", "「いいえ」と答えたので、セーブデータは変わっていません"},
    {": not written", ": 書き込んでいません"},
    {"backup: %s", "バックアップ: %s"},
    {": no backup was kept: the folder takes no new file, so the slot was written into the save file in place",
     ": フォルダに新しいファイルを作れないため、バックアップを残さずにスロットをセーブデータへ直接書き込みました"},
    {": no backup was kept: the folder takes no new file, so the slots were written into the save file in place",
     ": フォルダに新しいファイルを作れないため、バックアップを残さずにスロットをセーブデータへ直接書き込みました"},
    {": written, but its owner or group could not be kept: the save file now belongs to you",
     ": 書き込みましたが、所有者とグループを元のままにできませんでした。セーブデータは今あなたのものです"},
    {": %s may be partly written: the write into the save file in place failed part way",
     ": セーブデータへの直接の書き込みが途中で失敗したため、%sが一部だけ書き換わっているかもしれません"},
    {"slot %d", "スロット%d"},
    {"slots %s", "スロット%s"},
    {" and ", "と"},
    {", ", "、"},
    {"%s (%s) -> slot %d", "%s（%s）→ スロット%d"},
    {"slot %d is empty (quest number 0); nothing cleared", "スロット%dは空き（クエスト番号0）です。何も消していません"},
    {"slot %d cleared", "スロット%dを空にしました"},
    {"%s restored from its backup", "%s をバックアップから元に戻しました"},
    {"%s restored: an interrupted restore was finished", "%s を元に戻しました（中断した元に戻す処理を終えました）"},
    {"the output cannot be written", "出力を書き込めません"},
    {"; the files were written all the same", "（ファイルは書き込みました）"},
    {"slot %d (%s)", "スロット%d（%s）"},
    {"%s -> %s", "%s → %s"},
    {" is a folder, not a quest file; nothing exported",
     " はフォルダで、クエストデータではありません。何も書き出していません"},
    {" is the save file itself; nothing exported", " はセーブデータそのものです。何も書き出していません"},
    {"stdout is a terminal, which a quest file's bytes would garble: redirect it to a file or a program, or give the "
     "quest file's name; nothing exported",
     "標準出力が端末なので、クエストデータのバイトで表示が乱れます。ファイルかプログラムへつなぐか、クエストデータ"
     "の名前を指定してください。何も書き出していません"},
    {"slot %d is empty (quest number 0); nothing exported",
     "スロット%dは空き（クエスト番号0）です。何も書き出していません"},
    {" exists; give --force to replace it", " があります。置き換えるには --force を付けてください"},
    {" is not a folder", " はフォルダではありません"},
    {": the folder cannot be made (%s)", ": フォルダを作れません（%s）"},
    {"all six slots are empty; nothing exported", "六つのスロットはすべて空きです。何も書き出していません"},
    {"no quest file was written or replaced", "クエストデータは一つも書き込まず、置き換えてもいません"},
    {"Run '%s --help' for more information.", "詳しくは '%s --help' を実行してください。"},
    {"Run '%s help %s' for more information.", "詳しくは '%s help %s' を実行してください。"},
    {"a command is required", "コマンドを指定してください"},
    {"unexpected argument '%s'", "余分な引数 '%s' があります"},
    {"unknown option '%s'", "'%s' というオプションはありません"},
    {"no such command '%s'", "'%s' というコマンドはありません"},
    {"The commands are %s.", "コマンドは %s です。"},
    {"missing %s", "%s がありません"},
    {" and ", " と "},
    {", ", "、"},
    {"takes quest files, not stdin ('-'; write ./- for a file named '-')",
     "標準入力（'-'）ではなくクエストデータを指定してください（'-' という名前のファイルは ./- と書きます）"},
    {"'-' (stdin) can be given only once", "'-'（標準入力）は一度しか指定できません"},
    {"give either SLOT and QUEST.que, or --all DIR, not both",
     "SLOT と QUEST.que か、--all DIR のどちらか一方を指定してください"},
    {"SLOT is a number from 1 to 6, not '%s'", "SLOT は1から6の数です（'%s' ではありません）"},
    {"with the quest file on stdin ('-') no answer can be typed there: give --yes",
     "クエストデータを標準入力（'-'）から読むと、そこで答えられません。--yes を付けてください"},
    {"--all takes a folder, and '-' is none (write ./- for a folder of that name)",
     "--all にはフォルダを指定します。'-' はフォルダではありません（その名前のフォルダは ./- と書きます）"},
    {"--all needs the folder DIR", "--all にはフォルダ DIR が要ります"},
    {"slot", "スロット"},
    {"number", "番号"},
    {"name", "クエスト名"},
    {"file", "ファイル"},
    {"--save needs the save file SAVE", "--save にはセーブデータ SAVE が要ります"},
    {"the same slot %d twice: give two slots", "同じスロット%dが二度指定されています。二つのスロットを指定してください"},
    {"%s is a slot number from 1 to 6, not '%s'", "%s は1から6のスロット番号です（'%s' ではありません）"},
    {"%d quest files, %d empty slot%s, %d can go in; nothing written (give --skip to write those and skip the rest)",
     "クエストデータ%d個、空きスロット%d個%sで、入れられるのは%d個です。何も書き込んでいません（それだけを書き込んで"
     "残りを飛ばすには --skip を付けてください）"},
    {"%d quest files, %d empty slot%s, none can go in; nothing written",
     "クエストデータ%d個、空きスロット%d個%sで、入れられるものはありません。何も書き込んでいません"},
    {": no empty slot is left for %s", ": %sを入れる空きスロットが残っていません"},
    {"Skipped:", "飛ばすクエストデータ:"},
    {"skipped: %s", "飛ばしました: %s"},
    {": not a quest file (%s)", ": クエストデータではありません（%s）"},
    {": cannot be read (%s)", ": 読み込めません（%s）"},
    {"same bytes as %s", "%s と同じ内容"},
    {"same number as %s, other bytes", "%s と同じ番号で内容が違います"},
    {"note", "備考"},
    {": the folder cannot be read (%s)", ": フォルダを読めません（%s）"},
    {"no quest file (.que) found", "クエストデータ（.que）が見つかりません"},
    {"slot %d holds %s; nothing moved (to exchange the two, run: %s)",
     "スロット%dには%sがあります。何も移していません（二つを入れ替えるには: %s）"},
    {"slot %d is empty (quest number 0); nothing moved", "スロット%dは空き（クエスト番号0）です。何も移していません"},
    {"slots %d and %d are both empty; nothing swapped",
     "スロット%dとスロット%dはどちらも空きです。何も入れ替えていません"},
    {"slot %d (%s) <-> slot %d (%s)", "スロット%d（%s）⇔ スロット%d（%s）"},
    {"slot %d (%s) -> slot %d", "スロット%d（%s）→ スロット%d"},
    {"empty", "空き"},
    {": the save file as it was could not be kept as a version in its history; it was written all the same",
     ": 元のセーブデータを履歴に残せませんでしたが、書き込みはしました"},
    {"history: %s", "履歴: %s"},
    {"no versions are kept yet", "残した版はまだありません"},
    {"  (pinned)", "（固定）"},
    {"slot %d: %s now, %s then", "スロット%d: 今 %s、当時 %s"},
    {"the same slots as now", "スロットは今と同じです"},
    {"cannot be read", "読めません"},
    {"no versions are kept: SORVANE_HISTORY is off", "SORVANE_HISTORY が off なので、版を残していません"},
    {"no folder for the history is known: set SORVANE_HISTORY to one (or HOME)",
     "履歴のフォルダがわかりません。SORVANE_HISTORY（か HOME）でフォルダを指定してください"},
    {": the history cannot be read", ": 履歴を読めません"},
    {"there is no version %d: the history holds %d", "版%dはありません（履歴には%d個あります）"},
    {"version %d pinned: it is kept however many come after it", "版%dを固定しました。後にいくつ増えても消えません"},
    {"version %d unpinned", "版%dの固定を外しました"},
    {"version %d: its pin cannot be changed", "版%dの固定を変えられません"},
    {"%s restored from version %d (%s)", "%s を版%d（%s）に戻しました"},
    {"\nThe save file as it is now will become the backup and the newest version.\nRestore the save file to "
     "version %d (%s)?",
     "\n今のセーブデータはバックアップと履歴の新しい版になります。\n版%d（%s）に戻しますか？"},
    {"slot %d: %s -> %s", "スロット%d: %s → %s"},
    {"the six slots are the same", "6つのスロットは同じです"},
    {"the six slots are the same; other data differs", "6つのスロットは同じです（ほかのデータが違います）"},
    {"ID is a number from 1, not '%s'", "ID は1以上の数です（'%s' ではありません）"},
    {"--pin and --unpin go one at a time", "--pin と --unpin は一度にどちらか一つです"},
};

// Say and the usage lines printed by the argument parser both ask here, so that a message and the
// usage below it speak the same language.
Language RunLanguage(void) { return UserLanguage(); }

// The phrase is used as an index without a check, so it must be a real one and not kPhraseCount.
// The result points to a literal in the table: it stays valid for the whole run and is not to be
// freed.
const char* Say(Phrase phrase)
{
    const PhraseText& text = kPhrases[phrase];
    // Only Japanese is tested for, so any other language gets the English column.
    return RunLanguage() == kLanguageJapanese ? text.japanese : text.english;
}

// Runs vsnprintf twice, first to measure and then to write, so no length has to be guessed. For
// "quest %d" with 12 the first pass gives 8, the buffer gets 9 bytes, and the result is cut back
// to 8. A failed or empty format gives an empty string.
std::string Formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs a copy of its own, made before
    // the first is read. Each of the two needs its va_end.
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // The extra byte is for the null that vsnprintf writes at the end. Without it the last
    // character of the text would be lost.
    std::string out(length > 0 ? (size_t)length + 1 : 1, '\0');
    if (length > 0) vsnprintf(&out[0], out.size(), format, again);
    va_end(again);
    // Drops that null, which would otherwise count as part of the string and turn up in the middle
    // of joined messages.
    out.resize(length > 0 ? (size_t)length : 0);
    return out;
}

// The core's sentences in English, by error code; an import's refused number by whether a slot holds it.
struct ErrorSentence {
    uint32_t code;
    // May hold two conversions at most, both %d, because EnglishErrorSentence passes two ints
    // whatever the sentence. Those a sentence does not use are ignored, as printf allows.
    const char* english; // a printf format of the numbers the core's sentence holds, in their order
};

// The sentences named here are the ones that several codes share, or that EnglishErrorSentence
// also picks outside the table.
static const char kSaveCannotOpen[] = "The save file cannot be opened.";
static const char kQuestCannotOpen[] = "The quest file cannot be opened.";
static const char kWrongSize[] = "The file is not the right size.";
static const char kEncrypted[] = "Encrypted save data is not supported.";
// The slot comes from the first number in the core's sentence, for an import and for an add alike.
static const char kNumberHeld[] = "The quest number is the same as slot %d's.";
static const char kBackupCannotOpen[] = "The backup (.bak) cannot be opened.";

// Searched from end to end, so the rows may stand in any order. A code without a row still gets a
// sentence, the general one.
static const ErrorSentence kErrorSentences[] = {
    {kErrorSaveOpenTest, kSaveCannotOpen},
    {kErrorSaveEncrypted, kEncrypted},
    {kErrorSaveWrongSize, kWrongSize},
    {kErrorSaveLoad, kSaveCannotOpen},
    {kErrorUpdate, kSaveCannotOpen},
    {kErrorQuestOpenTest, kQuestCannotOpen},
    {kErrorQuestWrongSize, kWrongSize},
    {kErrorQuestRead, kQuestCannotOpen},
    {kErrorImportSave, kSaveCannotOpen},
    {kErrorExportSave, kSaveCannotOpen},
    {kErrorExportQuest, kQuestCannotOpen},
    {kErrorMessageLoop, "An error occurred."},
    {kErrorSaveChanged, "The save file was changed after it was read."},
    {kErrorAddTooMany, "There are %d quest files, but %d empty slots."},
    {kErrorAddNumberZero, "A quest of quest number 0 cannot be added."},
    {kErrorAddNumberHeld, kNumberHeld},
    {kErrorAddNumberTwice, "Two or more of the quest files have the same quest number."},
    {kErrorAddSave, "An error occurred."},
    {kErrorRestoreSave, "The save file cannot be put back from its backup (.bak)."},
    {kErrorRestoreNoBackup, "There is no backup (.bak) to put back."},
    {kErrorRestoreBackupFolder, kBackupCannotOpen},
    {kErrorRestoreBackupSize, kWrongSize},
    {kErrorRestoreBackupEncrypted, kEncrypted},
    {kErrorRestoreNothing, "The backup (.bak) is the same as the save file, so there is nothing to put back."},
    {kErrorRestoreBackupRead, kBackupCannotOpen},
    {kErrorMoveSave, kSaveCannotOpen},
};

// Works in two steps: it collects up to two numbers from coreSentence, then settles on a format by
// code. holdingSlot only chooses between the two sentences for a refused number; the slot printed
// is the one found in the text. coreSentence must not be null, but may be empty.
std::string EnglishErrorSentence(uint32_t code, const char* coreSentence, int holdingSlot)
{
    // Zeros stand in when the core's sentence has fewer numbers than the English format asks for,
    // so the format always has an int to print.
    int numbers[2] = {0, 0};
    int found = 0;
    // Going byte by byte is sound in UTF-8, since the bytes of a Japanese character are all above
    // the ASCII range and cannot be taken for digits. From a text with 8 and then 3 in it, numbers
    // becomes {8, 3}; a third number would be left unread.
    for (const char* at = coreSentence; *at && found < 2; at++) {
        if (*at < '0' || *at > '9') continue;
        // strtol reads the whole run of digits and moves at to the first character after it, so 12
        // is one number and not 1 and 2.
        numbers[found++] = (int)strtol(at, (char**)&at, 10);
        // Makes up for the loop's own step. If the number ends the sentence, at is now on the
        // closing null, and without this the loop would step over it and read past the end.
        at--;
    }
    const char* english = "An error occurred.";
    // The codes for clearing a slot are known by their range and a zero low byte, not by rows. A
    // code in the range with another low byte keeps the general sentence unless the table names
    // it.
    if (code >= kErrorClearSlot1 && code <= ClearSlotErrorCode(6) && code % 0x100 == 0) english = kSaveCannotOpen;
    // An import's refusal of a quest number: held by another slot, or 0, which marks an empty slot.
    if (code == kErrorDuplicateNumber)
        english = holdingSlot ? kNumberHeld : "Quest number 0 marks an empty slot, so this quest cannot be written.";
    // Runs last and without a break, so a row here overrides what was chosen above, and the later
    // of two rows with one code would win.
    for (const ErrorSentence& sentence : kErrorSentences)
        if (sentence.code == code) english = sentence.english;
    return Formatted(english, numbers[0], numbers[1]);
}
