// The code page notice. Its text is wide (UTF-16), so that it reads right under whatever code page the system
// gave; it is the one text of the window not in code page 932.
#include "code_page_notice.h"

#include <windows.h>

enum { kCodePage932 = 932 };

static const wchar_t kNoticeCaption[] = L"Sorvane";
static const wchar_t kNoticeText[] =
    L"Sorvane needs the Japanese code page (932) for non-Unicode programs. Without it its texts show as \"?\".\n"
    L"On Windows 10: Settings → Time & language → Language & region → Administrative language settings → "
    L"Change system locale → Japanese (Japan), then restart Windows. Windows 11 needs no setting.\n"
    L"\n"
    L"Sorvane には、Unicode 対応ではないプログラムの言語として日本語 (コードページ 932) が必要です。\n"
    L"Windows 10: 設定 → 時刻と言語 → 言語と地域 → 管理用の言語の設定 → システム ロケールの変更 → "
    L"日本語 (日本) を選び、Windows を再起動してください。";

int NeedsCodePageNotice(void) { return GetACP() != kCodePage932; }

void ShowCodePageNoticeWhereNeeded(void)
{
    if (!NeedsCodePageNotice()) return;
    MessageBoxW(NULL, kNoticeText, kNoticeCaption, MB_OK | MB_ICONWARNING);
}
