// The language that Windows shows its own menus and messages in for this user, whatever the code page.
#include "platform/user_language.h"

#include <windows.h>

Language UserLanguage(void)
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? kLanguageJapanese : kLanguageEnglish;
}
