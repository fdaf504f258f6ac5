// The C library's own Japanese error texts (glibc's catalogue, in Debian's locales package), asked for through a
// Japanese locale of this call alone; the run itself keeps the "C" locale, whose texts the core's reasons are.
#include "platform/system_reason.h"

#include <errno.h>
#include <locale.h>
#include <string.h>

#include "platform/system_error.h"

enum { kLastErrno = 200 };

int SystemErrorOfReason(const std::string& english)
{
    for (int code = 1; code <= kLastErrno; code++) {
        char text[256];
        DescribeFileError(code, nullptr, text, sizeof text);
        if (english == text) return code;
    }
    return 0;
}

struct JapaneseErrno {
    int code;
    const char* text;
};

// Where the system has no Japanese: the common codes of a file that cannot be opened, read or written.
static const JapaneseErrno kJapaneseErrnos[] = {
    {ENOENT, "そのようなファイルやディレクトリはありません"},
    {EACCES, "許可がありません"},
    {EPERM, "操作は許可されていません"},
    {EROFS, "読み込み専用ファイルシステムです"},
    {ENOSPC, "デバイスに空き領域がありません"},
    {EIO, "入出力エラーです"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {EBUSY, "デバイスもしくはリソースがビジー状態です"},
    {EEXIST, "ファイルが存在します"},
    {EISDIR, "ディレクトリです"},
    {ENOTDIR, "ディレクトリではありません"},
    {ELOOP, "シンボリックリンクの階層が多すぎます"},
    {EXDEV, "別のデバイスとのリンクです"},
};

// Japanese text at all: the catalogue's, not the English it gives when it has none.
static int HasJapanese(const char* text)
{
    for (const char* at = text; *at; at++)
        if ((unsigned char)*at >= 0x80) return 1;
    return 0;
}

std::string JapaneseSystemError(int code)
{
    std::string out;
    locale_t japanese = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "ja_JP.UTF-8", (locale_t)0);
    if (japanese) {
        const char* text = strerror_l(code, japanese);
        if (text && HasJapanese(text)) out = text;
        freelocale(japanese);
    }
    if (out.empty())
        for (const JapaneseErrno& each : kJapaneseErrnos)
            if (each.code == code) out = each.text;
    return out;
}
