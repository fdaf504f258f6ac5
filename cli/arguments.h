// The command line's arguments, read in the one place that parses them.
#pragma once

#include <string>
#include <vector>

enum CommandKind {
    kCommandList,
    kCommandExport,
    kCommandImport,
    kCommandClear,
    kCommandInfo,
    kCommandAdd,
    kCommandRestore,
};

struct CommandLine {
    CommandKind command;
    std::string savePath;
    int slot;                             // 1..6; 0 for list, info and export --all
    std::string questPath;                // export and import
    std::string folder;                   // export --all
    std::vector<std::string> questPaths;  // info and add
    bool all;
    bool json;
    bool force;
    bool yes;
    bool noBackup;  // import, clear and add: keep no save.bin.bak
};

// Gives 1 when line holds a command to run; 0 when the arguments ended the run (help, version or wrong usage),
// with the ExitStatus in *exitStatus and the text already printed. args are those after the program's name.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, int* exitStatus);
