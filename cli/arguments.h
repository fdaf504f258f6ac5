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
    kCommandQuests,
    kCommandSwap,
    kCommandMove,
    kCommandHistory,
    kCommandDiff,
};

struct CommandLine {
    CommandKind command;
    std::string savePath;
    int slot;                             // 1..6; 0 for list, info, quests and export --all; swap's A, move's FROM
    int otherSlot;                        // swap's B, move's TO: 1..6, not slot; else 0
    std::string questPath;                // export and import
    std::string folder;                   // export --all
    std::vector<std::string> questPaths;  // info, add and quests (its files and folders)
    bool all;
    bool json;
    bool force;
    bool yes;
    bool noBackup;  // import, clear, add, swap and move: keep no save.bin.bak
    bool skip;      // add: write the quest files that can go in, skipping the others
    bool recursive; // quests: the folders' folders too
    std::string otherPath; // diff: the save compared with SAVE
    int versionId;         // restore --from, history --pin and --unpin: 1 the newest version; 0 none given
    int pin;               // history: 1 --pin, -1 --unpin, 0 neither
};

// Gives 1 when line holds a command to run; 0 when the arguments ended the run (help, version or wrong usage),
// with the ExitStatus in *exitStatus and the text already printed. args are those after the program's name.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, int* exitStatus);
