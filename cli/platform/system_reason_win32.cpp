// The system's Japanese error texts on Windows: FormatMessageW asked for Japanese, which a Windows with the
// Japanese language gives; a table of the common codes where it does not.
#include "platform/system_reason.h"

#include <windows.h>

#include "platform/system_error.h"

// The codes a file operation gives, which the search for an English text goes through.
enum { kLastFileError = 1400 };

int SystemErrorOfReason(const std::string& english)
{
    for (int code = 1; code <= kLastFileError; code++) {
        char text[256];
        DescribeFileError(code, nullptr, text, sizeof text);
        if (english == text) return code;
    }
    return 0;
}

struct JapaneseError {
    DWORD code;
    const char* text;
};

static const JapaneseError kJapaneseErrors[] = {
    {ERROR_FILE_NOT_FOUND, "指定されたファイルが見つかりません"},
    {ERROR_PATH_NOT_FOUND, "指定されたパスが見つかりません"},
    {ERROR_ACCESS_DENIED, "アクセスが拒否されました"},
    {ERROR_WRITE_PROTECT, "メディアは書き込み禁止になっています"},
    {ERROR_NOT_READY, "デバイスの準備ができていません"},
    {ERROR_WRITE_FAULT, "指定されたデバイスに書き込めません"},
    {ERROR_READ_FAULT, "指定されたデバイスから読み取れません"},
    {ERROR_SHARING_VIOLATION, "プロセスはファイルにアクセスできません。別のプロセスが使用中です"},
    {ERROR_LOCK_VIOLATION, "プロセスはファイルにアクセスできません。別のプロセスがファイルの一部をロックしています"},
    {ERROR_HANDLE_DISK_FULL, "ディスクがいっぱいです"},
    {ERROR_DISK_FULL, "ディスクに十分な空き領域がありません"},
    {ERROR_FILE_EXISTS, "ファイルが存在します"},
    {ERROR_ALREADY_EXISTS, "既に存在するファイルを作成することはできません"},
    {ERROR_INVALID_NAME, "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています"},
    {ERROR_FILENAME_EXCED_RANGE, "ファイル名または拡張子が長すぎます"},
    {ERROR_DIRECTORY, "ディレクトリ名が無効です"},
    {ERROR_BAD_NETPATH, "ネットワーク パスが見つかりません"},
    {ERROR_NOT_ENOUGH_MEMORY, "このコマンドを実行するのに十分なメモリがありません"},
};

std::string JapaneseSystemError(int code)
{
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, (DWORD)code, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), (LPWSTR)&text,
                                  0, nullptr);
    std::string out;
    if (length && text) {
        // No line end or final period after it, as the core's reasons have none.
        while (length && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ' ||
                          text[length - 1] == L'\x3002' || text[length - 1] == L'.'))
            length--;
        int bytes = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            out.resize((size_t)bytes);
            WideCharToMultiByte(CP_UTF8, 0, text, (int)length, &out[0], bytes, nullptr, nullptr);
        }
    }
    if (text) LocalFree(text);
    // A text with no Japanese in it is the system's English, which a Japanese run does not print.
    int japanese = 0;
    for (char c : out) japanese |= (unsigned char)c >= 0x80;
    if (!japanese) out.clear();
    if (out.empty())
        for (const JapaneseError& each : kJapaneseErrors)
            if ((int)each.code == code) out = each.text;
    return out;
}
