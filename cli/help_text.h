// The texts of --help, help COMMAND and the usage lines of wrong usage.
#pragma once

#include <string>

#include "language.h"

// The help of one command ("list", "export", ...), or of the whole program for an empty name; empty for a name
// that is no command.
std::string HelpText(const std::string& command);

// The usage lines of one command, or of the whole program for an empty name: "Usage: sorvane list SAVE ...", in
// Japanese "使い方: sorvane list SAVE ..." (a usage error's; the help stays English).
std::string UsageLines(const std::string& command, Language language);

// The commands' names for a sentence in the run's language: "list, export, import, clear, info and help".
std::string CommandNames();

// Gives 1 when word names a command, help included.
int IsCommandName(const std::string& word);
