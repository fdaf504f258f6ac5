// The locale's language, as a plain procedure of its three variables so that each order of them can be tried.
#include "language.h"

#include <string.h>

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    const char* chosen = "";
    if (lcAll && lcAll[0])
        chosen = lcAll;
    else if (lcMessages && lcMessages[0])
        chosen = lcMessages;
    else if (lang && lang[0])
        chosen = lang;
    return strncmp(chosen, "ja", 2) == 0 ? kLanguageJapanese : kLanguageEnglish;
}
