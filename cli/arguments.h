// The command line's arguments, read with CLI11 in the one place that parses them.
#pragma once

#include <string>

enum CommandKind {
    kCommandList,
    kCommandExport,
    kCommandImport,
    kCommandClear,
};

struct CommandLine {
    CommandKind command;
    std::string savePath;
    int slot;               // 1..6; 0 for list and export --all
    std::string questPath;  // export and import
    std::string folder;     // export --all
    bool all;
    bool json;
    bool force;
    bool yes;
    bool noBackup;  // import and clear: keep no save.bin.bak
};

// Gives 1 when line holds a command to run; 0 when the arguments ended the run (help, version or wrong usage),
// with the ExitStatus in *exitStatus and the text already printed.
int ParseCommandLine(int argc, char** argv, CommandLine* line, int* exitStatus);
