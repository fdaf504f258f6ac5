// Parsing with CLI11. The library reports a bad command line by throwing; this is the one place that catches it.
#include "arguments.h"

#include <stdio.h>
#include <string.h>

#include <CLI/CLI.hpp>

#include "exit_status.h"

static const char kFooter[] =
    "The save file is unencrypted save data of 462,848 bytes; a quest file (.que) is one slot of 26,640 bytes.\n"
    "Exit status: 0 done, 1 refused or failed (nothing written), 2 wrong usage.";

static void AddSavePath(CLI::App* command, CommandLine* line)
{
    command->add_option("SAVE", line->savePath, "the save file")->required();
}

static CLI::Option* AddSlot(CLI::App* command, CommandLine* line)
{
    return command->add_option("SLOT", line->slot, "slot number 1..6")->check(CLI::Range(1, 6));
}

static int UsageError(const char* message, const char* command)
{
    fprintf(stderr, "sorvane: %s\nRun 'sorvane %s--help' for more information.\n", message, command);
    return kExitUsage;
}

// CLI11 would only say that a command is required.
static int IsCommandName(const char* word)
{
    static const char* const kNames[] = {"list", "export", "import", "clear"};
    for (const char* name : kNames)
        if (strcmp(word, name) == 0) return 1;
    return 0;
}

int ParseCommandLine(int argc, char** argv, CommandLine* line, int* exitStatus)
{
    *line = CommandLine();
    if (argc >= 2 && argv[1][0] != '-' && !IsCommandName(argv[1])) {
        char message[300];
        snprintf(message, sizeof message, "%.200s: no such command (list, export, import, clear)", argv[1]);
        *exitStatus = UsageError(message, "");
        return 0;
    }

    CLI::App app("Lists, exports, imports and clears the six quest slots of a save file.", "sorvane");
    app.footer(kFooter);
    app.set_version_flag("--version", "sorvane " SORVANE_VERSION, "Print the version and exit");
    app.require_subcommand(1);

    CLI::App* list = app.add_subcommand("list", "Print the six slots: slot, quest number, name");
    AddSavePath(list, line);
    list->add_flag("--json", line->json, "Print one JSON array of {\"slot\",\"number\",\"name\"} objects");

    CLI::App* exportCommand =
        app.add_subcommand("export", "Write a slot to a quest file, or with --all every non-empty slot to a folder");
    AddSavePath(exportCommand, line);
    CLI::Option* exportSlot = AddSlot(exportCommand, line);
    CLI::Option* exportQuest = exportCommand->add_option("QUEST", line->questPath, "the quest file to write");
    CLI::Option* all = exportCommand->add_option("--all", line->folder,
                                                 "Write slotK-qNNNNN.que into DIR for every non-empty slot");
    all->type_name("DIR")->excludes(exportSlot)->excludes(exportQuest);
    exportCommand->add_flag("--force", line->force, "Replace quest files that exist");

    CLI::App* importCommand = app.add_subcommand("import", "Write a quest file into a slot, after a question");
    AddSavePath(importCommand, line);
    AddSlot(importCommand, line)->required();
    importCommand->add_option("QUEST", line->questPath, "the quest file to read")->required();
    importCommand->add_flag("--yes", line->yes, "Write without asking (needed when stdin is no terminal)");
    importCommand->add_flag("--no-backup", line->noBackup, "Keep no copy of the save as it was in SAVE.bak");

    CLI::App* clear = app.add_subcommand("clear", "Clear a slot, after a question");
    AddSavePath(clear, line);
    AddSlot(clear, line)->required();
    clear->add_flag("--yes", line->yes, "Clear without asking (needed when stdin is no terminal)");
    clear->add_flag("--no-backup", line->noBackup, "Keep no copy of the save as it was in SAVE.bak");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            app.exit(error);  // --help or --version
            *exitStatus = kExitDone;
        } else {
            std::string command;
            for (const CLI::App* sub : app.get_subcommands()) command = sub->get_name() + " ";
            *exitStatus = UsageError(error.what(), command.c_str());
        }
        return 0;
    }

    line->all = all->count() > 0;
    if (list->parsed()) line->command = kCommandList;
    if (exportCommand->parsed()) line->command = kCommandExport;
    if (importCommand->parsed()) line->command = kCommandImport;
    if (clear->parsed()) line->command = kCommandClear;

    if (line->command == kCommandExport && !line->all && (!exportSlot->count() || !exportQuest->count())) {
        *exitStatus = UsageError("export needs SLOT and QUEST, or --all DIR", "export ");
        return 0;
    }
    return 1;
}
