// One language a run: English unless the locale (on Windows the user's UI language) says Japanese, from the first
// question to the last line; quest names, file names and error codes as they are in both.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "language.h"
#include "reason_text.h"
#include "run_sorvane.h"

TEST(Language, TheLocaleVariablesInTheCLibrarysOrder)
{
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, kLanguageEnglish},
        {nullptr, nullptr, "ja_JP.UTF-8", kLanguageJapanese},
        {nullptr, nullptr, "ja", kLanguageJapanese},
        {nullptr, nullptr, "ja_JP.eucJP", kLanguageJapanese},
        {nullptr, nullptr, "C.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, "en_US", kLanguageEnglish},
        {nullptr, nullptr, "C", kLanguageEnglish},
        {nullptr, nullptr, "", kLanguageEnglish},
        {nullptr, nullptr, "jp_JP", kLanguageEnglish}, // no such language: "ja" is the code
        {nullptr, "ja_JP.UTF-8", "C.UTF-8", kLanguageJapanese},
        {nullptr, "C.UTF-8", "ja_JP.UTF-8", kLanguageEnglish},
        {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", kLanguageEnglish},
        {"ja_JP.UTF-8", "en_US", "C", kLanguageJapanese},
        // An empty variable is as good as unset: the next one decides.
        {"", "", "ja_JP.UTF-8", kLanguageJapanese},
        {"", "ja_JP.UTF-8", "en_US", kLanguageJapanese},
        {"", "", "", kLanguageEnglish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)") + " LC_MESSAGES=" +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

namespace
{

// A run in English or in Japanese as the user asks for one: here with LANG alone, the other two empty; under Wine
// with LC_MESSAGES, which the user's UI language follows (LANG there chooses the code page, scripts/wine-env.sh).
RunLocale LocaleOf(bool japanese)
{
    if (UnderWine()) return RunLocale{"", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", nullptr};
    return RunLocale{"", "", japanese ? "ja_JP.UTF-8" : "C.UTF-8"};
}

bool IsJapaneseCharacter(char32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

std::u32string Decoded(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = (unsigned char)text[i];
        int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); k++) c = (c << 6) | ((unsigned char)text[i + k] & 0x3F);
        out += c;
        i += (size_t)length;
    }
    return out;
}

// What may stand in a line of either language: the program's name and the command's, the codes, file names and quest names, the
// answer hint with the answer the terminal echoes, the names of options and of the backup's ending, the words of
// a usage line; and "No.", which the window's Japanese uses for a quest number.
std::string WithoutSharedWords(std::string line, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        for (size_t at = line.find(name); !name.empty() && at != std::string::npos; at = line.find(name))
            line.erase(at, name.size());
    static const std::regex shared(R"(^sorvane(-cli)?: ([a-z]+: )?|ErrorCode 0x[0-9A-F]{8}|\[y/N\]( \S+$)?|--[a-z-]+|\.bak\b|No\.)");
    // A usage line's words: the program and its commands, short options and the names of what they take.
    static const std::regex usage(R"(\bsorvane(-cli)?( help)?( [a-z]+)?\b|-[a-z]\b|\b(SAVE|SLOT|QUEST\.que|DIR|COMMAND|PATH|A|B|FROM|TO|ID|OTHER)\b)");
    line = std::regex_replace(line, shared, "");
    return std::regex_replace(line, usage, "");
    return std::regex_replace(line, shared, "");
}

// Every line is in the one language: no Japanese in an English run, no Latin letter in a Japanese one, once the
// shared words are taken out.
void ExpectOneLanguage(const std::string& output, bool japanese, const std::vector<std::string>& names)
{
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        std::u32string rest = Decoded(WithoutSharedWords(line, names));
        for (char32_t c : rest) {
            bool wrong = japanese ? (c < 0x80 && isalpha((int)c)) : IsJapaneseCharacter(c);
            if (wrong) {
                ADD_FAILURE() << "a line of the other language: " << line;
                break;
            }
        }
    }
}

// The lines said in the user's language, one per run, in the order the runs come.
struct Exchange {
    std::vector<std::string> args; // after the command's name; @ is the folder
    std::string answer;            // typed at the question; empty: no terminal
    int status;
    std::string mustSay; // a line (or part of one) of the run, in English / in Japanese
    std::string mustSayJapanese;
};

} // namespace

// One folder, the commands of a session after each other, in each language: every line of every run in it.
TEST(Language, EachRunInOneLanguageFromQuestionToLastLine)
{
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        WriteFileBytes(save, MakeSave(kStandardSlots));
        WriteFileBytes(folder.Path("in.que"), PatternQuest(1, 300, "新しいクエスト"));
        WriteFileBytes(folder.Path("a.que"), PatternQuest(31, 3101, "一つ目"));
        WriteFileBytes(folder.Path("b.que"), PatternQuest(32, 3102, "Second Wind"));
        WriteFileBytes(folder.Path("short.que"), Bytes(26639, 1));
        WriteFileBytes(folder.Path("zero.que"), PatternQuest(2, 0, "番号なし"));
        WriteFileBytes(folder.Path("short.bin"), Bytes(100, 1));
        WriteFileBytes(folder.Path("other.bin"), MakeSave(kStandardSlots));
        WriteFileBytes(folder.Path("other.bin.bak"), Bytes(100, 2));
        // The history's folder is a path like any other the runs name.
        const std::string history = folder.Path("履歴");
        const char* historyWas = getenv("SORVANE_HISTORY");
        const std::string historyBefore = historyWas ? historyWas : "";
        setenv("SORVANE_HISTORY", history.c_str(), 1);
        std::vector<std::string> names = {
            folder.path,          "save.bin",    "in.que",       "a.que",          "b.que",  "out.que",    "short.que",
            "砂漠の決戦・第二幕", "사막의 결투", "Crème brûlée", "新しいクエスト", "一つ目", "Second Wind",
            "zero.que",           "short.bin",   "other.bin.bak", "other.bin",    "nosuch.bin", "say \"hi\""};
        const Exchange exchanges[] = {
            {{"clear", "@save.bin", "4"},
             "y",
             0,
             "Delete Crème brûlée from slot 4? [y/N] y",
             "Crème brûléeを削除しますか？"},
            {{"import", "@save.bin", "1", "@in.que"},
             "y",
             0,
             "Write this quest into slot 1? [y/N] y",
             "このクエストを書き込みますか？ [y/N] y"},
            {{"add", "@save.bin", "@a.que", "@b.que"},
             "y",
             0,
             "Add these quests? [y/N] y",
             "クエストを書き込みますか？ [y/N] y"},
            {{"restore", "@save.bin"}, "y", 0, "restored from its backup", "をバックアップから元に戻しました"},
            {{"history", "@save.bin"}, "", 0, "(empty) now, quest 7 Crème brûlée then", "今 （空き）、当時 クエスト番号7"},
            {{"history", "@save.bin", "--pin", "1"}, "", 0, "version 1 pinned", "版1を固定しました"},
            {{"history", "@save.bin", "--pin", "99"}, "", 1, "there is no version 99", "版99はありません"},
            {{"restore", "@save.bin", "--from", "3"}, "y", 0, "restored from version 3 (", "を版3（"},
            {{"diff", "@save.bin", "@save.bin.bak"}, "", 0, "slot 1: ", "スロット1: "},
            {{"export", "@save.bin", "3", "@out.que"},
             "",
             0,
             "slot 3 (quest 60000 사막의 결투) -> ",
             "スロット3（クエスト番号60000 사막의 결투） → "},
            {{"clear", "@save.bin", "3"}, "n", 1, "answered No; the save file is unchanged", "「いいえ」と答えたので"},
            {{"clear", "@save.bin", "3"}, "", 1, "give --yes to write without asking", "確認せずに書き込むには"},
            {{"clear", "@save.bin", "2"}, "", 1, "slot 2 is empty", "スロット2は空き"},
            {{"import", "@save.bin", "2", "@short.que"},
             "",
             1,
             "ErrorCode 0x00000D00: The file is not the right size. (26,639 bytes; a quest file has 26,640)",
             "ErrorCode 0x00000D00: ファイルサイズが違います。（26,639バイトです。クエストデータは26,640バイトです）"},
            {{"import", "@save.bin", "2", "@zero.que"},
             "",
             1,
             "(quest number 0 marks an empty slot)",
             "（クエスト番号0は空きスロットのしるしです）"},
            {{"list", "@short.bin"},
             "",
             1,
             "(100 bytes; a save file has 462,848, encrypted save data 462,864)",
             "（100バイトです。セーブデータは462,848バイト、暗号化されたセーブデータは462,864バイトです）"},
            {{"list", "@nosuch.bin"}, "", 1, "The save file cannot be opened. (", "セーブデータが開けません。（"},
            {{"restore", "@other.bin"},
             "y",
             1,
             "(other.bin.bak is 100 bytes; a save file has 462,848, encrypted save data 462,864)",
             "（other.bin.bak は100バイトです。セーブデータは462,848バイト、暗号化されたセーブデータは462,864バイトです）"},
            {{"clear", "@save.bin", "9"}, "", 2, "help clear' for more information.",
             "help clear' を実行してください。"},
            {{"--bogus"}, "", 2, "unknown option '--bogus'", "'--bogus' というオプションはありません"},
            {{"list", "@save.bin"}, "", 0, "slot  number  name\n----  ------  ----", "スロット    番号  クエスト名\n"},
            {{"info", "@in.que"}, "", 0, "  number  name\n", "  番号  クエスト名\n"},
            {{"add", "@save.bin", "@a.que", "@short.que", "@zero.que"},
             "",
             1,
             "3 quest files, 3 empty slots, 1 can go in; nothing written (give --skip",
             "クエストデータ3個、空きスロット3個で、入れられるのは1個です。"},
            {{"add", "@save.bin", "@a.que", "@short.que", "--skip"}, "y", 0, "skipped: ", "飛ばしました: "},
            {{"quests", "@a.que", "@b.que", "@short.que", "--save", "@save.bin"},
             "",
             1,
             "number  slot  name",
             "番号  スロット  クエスト名"},
            {{"swap", "@save.bin", "1", "3"}, "y", 0, "Swap slots 1 and 3? [y/N] y", "スロット1とスロット3を入れ替えますか？"},
            {{"move", "@save.bin", "1", "6"}, "", 1, "nothing moved (to exchange the two", "二つを入れ替えるには"},
            {{"move", "@save.bin", "9", "1"}, "", 2, "FROM is a slot number", "FROM は1から6のスロット番号です"},
        };
        RunLocale before = UseRunLocale(LocaleOf(japanese));
        for (const Exchange& e : exchanges) {
            std::vector<std::string> args;
            for (const std::string& arg : e.args) args.push_back(arg[0] == '@' ? folder.Path(arg.substr(1)) : arg);
            SCOPED_TRACE(e.args[0] + " " + e.answer);
            RunResult run = e.answer.empty() ? RunSorvane(args) : RunSorvaneOnTerminal(args, e.answer);
            EXPECT_EQ(run.status, e.status) << run.out << run.err;
            std::string all = run.out + run.err;
            EXPECT_NE(all.find(japanese ? e.mustSayJapanese : e.mustSay), std::string::npos) << all;
            std::smatch where;
            if (std::regex_search(all, where, std::regex("^(history|履歴): (.*)$", std::regex::multiline)))
                names.insert(names.begin(), where[2].str());
            ExpectOneLanguage(all, japanese, names);
        }
        UseRunLocale(before);
        if (historyWas)
            setenv("SORVANE_HISTORY", historyBefore.c_str(), 1);
        else
            unsetenv("SORVANE_HISTORY");
    }
}

// The two runs a reader of the README tries first, as its user types them: LANG alone chooses.
TEST(Language, ClearUnderAJapaneseAndAnEnglishLang)
{
    const struct {
        bool japanese;
        std::string transcript; // after the terminal's echo of the answer
    } cases[] = {
        {false, "Delete 사막의 결투 from slot 3? [y/N] y\nslot 3 cleared\nbackup: @save.bin.bak\n"},
        {true, "사막의 결투を削除しますか？ [y/N] y\nスロット3を空にしました\nバックアップ: @save.bin.bak\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.japanese ? "LANG=ja_JP.UTF-8" : "LANG=C.UTF-8");
        TempFolder folder;
        std::string save = folder.Path("save.bin");
        WriteFileBytes(save, MakeSave(kStandardSlots));
        RunLocale before = UseRunLocale(LocaleOf(c.japanese));
        RunResult run = RunSorvaneOnTerminal({"clear", save, "3"}, "y");
        UseRunLocale(before);
        EXPECT_EQ(run.status, 0) << run.out;
        std::string expected = std::regex_replace(c.transcript, std::regex("@"), folder.path + "/");
        EXPECT_EQ(run.out, expected);
        ExpectOneLanguage(run.out, c.japanese, {folder.path, "save.bin", "사막의 결투"});
    }
}

// y, yes and はい are a Yes, n, no and いいえ a No, whichever language asks.
TEST(Language, BothLanguagesAnswersInBoth)
{
    const struct {
        const char* answer;
        bool yes;
    } answers[] = {{"y", true}, {"yes", true}, {"はい", true}, {"n", false}, {"no", false}, {"いいえ", false}};
    for (bool japanese : {false, true})
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(japanese ? "Japanese, " : "English, ") + a.answer);
            TempFolder folder;
            std::string save = folder.Path("save.bin");
            Bytes image = MakeSave(kStandardSlots);
            WriteFileBytes(save, image);
            RunLocale before = UseRunLocale(LocaleOf(japanese));
            RunResult run = RunSorvaneOnTerminal({"clear", save, "1"}, a.answer);
            UseRunLocale(before);
            EXPECT_EQ(run.status, a.yes ? 0 : 1) << run.out;
            EXPECT_EQ(FileBytes(save) == image, !a.yes) << run.out;
        }
}

// The core's reason forms said again in Japanese, with what they hold put back; any other text is none of them.
TEST(Language, TheCoresReasonsInJapanese)
{
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"slot 4 already holds quest 7", "スロット4にはすでにクエスト番号7があります"},
        {"no longer 462,848 bytes: the save file has changed since it was read",
         "462,848バイトではなくなりました。読み込んだ後にセーブデータが変わりました"},
        {"1,234 bytes; a quest file has 26,640", "1,234バイトです。クエストデータは26,640バイトです"},
        {"quest 300 is also the number of a b.que, given before it",
         "クエスト番号300は先に指定した a b.que の番号でもあります"},
        {"1 quest file for 0 empty slots", "クエストデータ1個に空きスロット0個"},
        // A file named like a reason's words: the rest after " is " must be a reason itself.
        {"x is y.bak is not a regular file: a FIFO", "x is y.bak は通常のファイルではなく名前付きパイプです"},
        {"save.bin.bak is a folder, not a save file", "save.bin.bak はセーブデータではなくフォルダです"},
        {"Permission denied", ""},
        {"slot 4 already holds quest", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JapaneseCoreReason(c.english), c.japanese) << c.english;
}
