// Which language a run of the command line speaks: every line it prints is in that one language.
#pragma once

enum Language {
    kLanguageEnglish,
    kLanguageJapanese,
};

// The language of a POSIX locale: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as
// the C library orders them; Japanese when it starts with "ja", English otherwise (unset, "C", "C.UTF-8", ...).
// Each may be null.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
