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
    kCommandHistory,
    kCommandDiff,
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
    std::string otherPath; // diff: the save compared with SAVE
    int versionId;         // restore --from, history --pin and --unpin: 1 the newest version; 0 none given
    int pin;               // history: 1 --pin, -1 --unpin, 0 neither
};

// Gives 1 when line holds a command to run; 0 when the arguments ended the run (help, version or wrong usage),
// with the ExitStatus in *exitStatus and the text already printed. args are those after the program's name.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, int* exitStatus);
