// The texts of --help, help COMMAND and the usage lines of wrong usage.
#pragma once

#include <string>

// The help of one command ("list", "export", ...), or of the whole program for an empty name; empty for a name
// that is no command.
std::string HelpText(const std::string& command);

// The usage lines of one command, or of the whole program for an empty name: "Usage: sorvane list SAVE ...".
std::string UsageLines(const std::string& command);

// The commands' names for a sentence: "list, export, import, clear, info and help".
std::string CommandNames();

// Gives 1 when word names a command, help included.
int IsCommandName(const std::string& word);
