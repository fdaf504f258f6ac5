// The language the user reads: from the locale's variables on Linux, the user's UI language on Windows. One
// implementation per platform.
#pragma once

#include "language.h"

Language UserLanguage(void);
