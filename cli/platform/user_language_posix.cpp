// The locale's variables, in the order the C library takes them for its own messages.
#include "platform/user_language.h"

#include <stdlib.h>

Language UserLanguage(void) { return LanguageOfLocale(getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG")); }
