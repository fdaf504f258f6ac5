// The help texts, written for people (and for help2man, which makes the manual page from them): GNU layout,
// plain words, no parser notation.
#include "help_text.h"

#include <string.h>

#include "cli_text.h"

// Has to expand to a string literal: the texts below put it between literals of their own, which
// the compiler joins into one string, so a variable or a function call here would not compile.
#define PROGRAM SORVANE_PROGRAM

// One command's share of the help. The fields point at literals, which live as long as the
// program, so nothing is copied or freed, and a pointer to an entry stays good once FindCommand
// has given it out. Line breaks are typed into the texts, since nothing here wraps them.
struct CommandHelp {
    // Compared exactly, case included. ProgramHelp pads it to ten columns, so a longer name needs
    // that padding changed too.
    const char* name;
    const char* summary;     // one line for the program's help
    // Starts with the command's own name, typed again here, so a renamed command needs both
    // changed. The last line needs no newline, as AppendUsage ends each line itself.
    const char* usage;       // the synopsis lines after the program's name, one per line
    // Ends with a newline: HelpText adds one more before "Options:", and the two together make the
    // blank line between them.
    const char* description; // what the command does, wrapped at 78 columns
    // Either empty or ending with a newline, because HelpText puts the -h line straight after it.
    // The explanations start at column 20, the column the -h line uses, and the spaces for that
    // are typed by hand.
    const char* options;     // the command's own options, without -h
};

// The one list that lookup, the names in messages, the synopsis and the program's help are all
// built from. An entry added here is at once a known command name and appears in each of them, in
// the order of this table. Its help ends with kFooter unless HelpText is given a case for it.
static const CommandHelp kCommands[] = {
    {"list", "print the six slots: slot, quest number and name", "list SAVE [--json]",
     "Prints the six slots of the save file SAVE: slot, quest number and name, with\n"
     "names in full. An empty slot has quest number 0.\n",
     "      --json       print one JSON array of {\"slot\", \"number\", \"name\"} objects\n"},
    {"export", "write a slot to a quest file, or every non-empty slot into a folder",
     "export SAVE SLOT QUEST.que [-f|--force]\nexport SAVE --all DIR [-f|--force]",
     "Writes the 26,640 bytes of slot SLOT (1 to 6) of the save file SAVE to the\n"
     "quest file QUEST.que. With --all, writes every non-empty slot into the folder\n"
     "DIR as slotK-qNNNNN-NAME.que (K the slot, NNNNN the quest number, NAME the\n"
     "quest's name with the characters that Windows refuses in a file name as '_',\n"
     "cut to fit the limits of a path), making DIR when it is missing; either all of\n"
     "them are written or none. An empty slot is refused, and so is the save file\n"
     "itself as the target.\n"
     "\n"
     "QUEST.que '-' writes the quest file to standard output, which must not be a\n"
     "terminal (write ./- for a file named '-').\n",
     "      --all DIR    write every non-empty slot into the folder DIR\n"
     "  -f, --force      replace quest files that exist\n"},
    {"import", "write a quest file into a slot, after asking", "import SAVE SLOT QUEST.que [-y|--yes] [--no-backup]",
     "Writes the quest file QUEST.que into slot SLOT (1 to 6) of the save file SAVE,\n"
     "after asking. A quest file that is not 26,640 bytes, a quest number that\n"
     "another slot holds and quest number 0 are refused. The save file as it was is\n"
     "kept beside it as SAVE.bak (an older one is replaced); where its folder takes\n"
     "no new file, the slot is written into the save file in place, with no backup,\n"
     "as is said before asking.\n"
     "\n"
     "QUEST.que '-' reads the quest file from standard input; no answer can then be\n"
     "typed there, so --yes is needed (write ./- for a file named '-').\n",
     "  -y, --yes        write without asking (needed when stdin is not a terminal)\n"
     "      --no-backup  keep no copy of the save file as it was in SAVE.bak\n"},
    {"add", "write quest files into the empty slots, after asking once",
     "add SAVE QUEST.que... [-y|--yes] [--no-backup] [--skip]",
     "Writes the quest files QUEST.que, in the order given, into the empty slots\n"
     "(quest number 0) of the save file SAVE in slot order, after one question that\n"
     "names every slot and quest; the save file is written once, with all of them or\n"
     "none. Every file is looked at before asking. More quest files than empty\n"
     "slots, a file that cannot be read or is not 26,640 bytes, quest number 0, a\n"
     "quest number that a slot holds and a quest number given twice are refused:\n"
     "every problem is named at once, with how many empty slots there are, and\n"
     "nothing is written. With --skip, the files that can go in are written and the\n"
     "others skipped: the question names what goes in and each file skipped and why.\n"
     "A file byte for byte the same as one given before it counts once. The save\n"
     "file as it was before them all is kept beside it as SAVE.bak (an older one is\n"
     "replaced); where its folder takes no new file, the slots are written into the\n"
     "save file in place, with no backup, as is said before asking.\n"
     "\n"
     "Example: with slots 2, 4 and 5 empty,\n"
     "  " PROGRAM " add save.bin a.que b.que c.que\n"
     "asks once, then puts a.que into slot 2, b.que into slot 4 and c.que into\n"
     "slot 5; and\n"
     "  " PROGRAM " add save.bin pack/*.que --skip\n"
     "puts the first three of the folder's quest files that can go in into slots 2,\n"
     "4 and 5, and names every other one and why it was skipped.\n",
     "  -y, --yes        write without asking (needed when stdin is not a terminal)\n"
     "      --no-backup  keep no copy of the save file as it was in SAVE.bak\n"
     "      --skip       write the files that can go in, skipping the others\n"},
    {"clear", "clear a slot, after asking", "clear SAVE SLOT [-y|--yes] [--no-backup]",
     "Clears slot SLOT (1 to 6) of the save file SAVE, after asking: its quest\n"
     "number becomes 0. An empty slot is refused. The save file as it was is kept\n"
     "beside it as SAVE.bak (an older one is replaced); where its folder takes no\n"
     "new file, the slot is written into the save file in place, with no backup, as\n"
     "is said before asking.\n",
     "  -y, --yes        clear without asking (needed when stdin is not a terminal)\n"
     "      --no-backup  keep no copy of the save file as it was in SAVE.bak\n"},
    {"restore", "put back SAVE.bak, or a version from the history, after asking",
     "restore SAVE [-y|--yes]\nrestore SAVE --from ID [-y|--yes]",
     "Restores the save file SAVE from its backup SAVE.bak, after asking: the two\n"
     "change places, so SAVE gets the bytes of SAVE.bak and SAVE.bak holds the save\n"
     "as it was; a second restore undoes the first. The question names every slot\n"
     "that differs: its quest now and the quest it gets back. A missing SAVE.bak, a\n"
     "folder, a file that is not 462,848 bytes (or is encrypted save data) and one\n"
     "that holds the same bytes as the save are refused, and nothing changes. After\n"
     "the restore a line tells where the other version now is. A restore that was\n"
     "interrupted is finished by the next restore or write of that save.\n"
     "\n"
     "\n"
     "With --from ID, the save file gets the bytes of version ID of its history\n"
     "(see history; 1 is the newest) instead, after asking with every slot that\n"
     "differs. The save file as it is becomes SAVE.bak and the newest version, so\n"
     "the restore is itself a step one can go back from; the version stays.\n"
     "\n"
     "Example:\n"
     "  $ sorvane restore save.bin --yes\n"
     "  save.bin restored from its backup\n"
     "  backup: save.bin.bak\n"
     "  $ sorvane restore save.bin --from 3 --yes\n"
     "  save.bin restored from version 3 (2027-01-04 08:40:12)\n"
     "  backup: save.bin.bak\n",
     "  -y, --yes        restore without asking (needed when stdin is not a terminal)\n"
     "      --from ID    put back version ID of the save's history\n"},
    {"info", "print the quest number and name of quest files", "info QUEST.que... [--json]",
     "Prints the quest number and name of each quest file, without a save file. A\n"
     "file that cannot be read or is not 26,640 bytes gets an error line; the others\n"
     "are still shown. QUEST.que '-' reads a quest file from standard input (write\n"
     "./- for a file named '-').\n",
     "      --json       print one JSON array of {\"file\", \"number\", \"name\"} objects\n"},
    {"quests", "list the quest files in folders, and where a save holds them",
     "quests PATH... [--save SAVE] [-r|--recursive] [--json]",
     "Lists every quest file (.que, in any case) in the folders PATH, and the files\n"
     "PATH themselves, with its quest number and name; with -r the folders inside\n"
     "them too. Files byte for byte the same are listed together, and a file with\n"
     "the number of another but other bytes is marked. A file that cannot be read or\n"
     "is not a quest file gets an error line; the others are still shown. With\n"
     "--save, the slot of the save file SAVE that holds each quest number is shown.\n"
     "\n"
     "Example:\n"
     "  " PROGRAM " quests pack --save save.bin\n",
     "      --save SAVE  show the slot of SAVE that holds each quest number\n"
     "  -r, --recursive  look in the folders inside the folders too\n"
     "      --json       print one JSON array of {\"file\", \"verdict\", \"number\",\n"
     "                   \"name\", \"slot\", \"other\", \"size\", \"reason\"} objects\n"},
    {"swap", "exchange two slots, after asking", "swap SAVE A B [-y|--yes] [--no-backup]",
     "Exchanges slots A and B (1 to 6) of the save file SAVE, after one question\n"
     "that names both: each slot's 26,640 bytes go into the other, in one write.\n"
     "Either slot may be empty; two empty slots and the same slot twice are refused.\n"
     "The save file as it was is kept beside it as SAVE.bak (an older one is\n"
     "replaced).\n"
     "\n"
     "Example:\n"
     "  " PROGRAM " swap save.bin 2 5 -y\n",
     "  -y, --yes        swap without asking (needed when stdin is not a terminal)\n"
     "      --no-backup  keep no copy of the save file as it was in SAVE.bak\n"},
    {"move", "move a slot's quest to an empty slot, after asking", "move SAVE FROM TO [-y|--yes] [--no-backup]",
     "Moves the quest of slot FROM (1 to 6) of the save file SAVE to the empty slot\n"
     "TO, after one question that names both, in one write; FROM is then empty. A\n"
     "slot TO that holds a quest is refused (swap exchanges the two), and so are an\n"
     "empty FROM and the same slot twice. The save file as it was is kept beside it\n"
     "as SAVE.bak (an older one is replaced).\n"
     "\n"
     "Example:\n"
     "  " PROGRAM " move save.bin 5 1\n",
     "  -y, --yes        move without asking (needed when stdin is not a terminal)\n"
     "      --no-backup  keep no copy of the save file as it was in SAVE.bak\n"},
    {"history", "list the versions of the save kept before each write, or pin one",
     "history SAVE [--json]\nhistory SAVE --pin ID\nhistory SAVE --unpin ID",
     "Lists the versions of the save file SAVE that were kept before each write\n"
     "(import, clear, add, restore, and the window's), newest first: ID (1 is the\n"
     "newest), the local date and time it was kept, and every slot where it differs\n"
     "from the save now, with its quest now and then. The first line says where the\n"
     "history is. A version equal to the newest is not kept twice; the newest 50 are\n"
     "kept, and a pinned one always. restore --from ID puts one back.\n"
     "\n"
     "The history lives outside the game's folder: $XDG_STATE_HOME/sorvane/history\n"
     "(by default ~/.local/state/sorvane/history); on Windows\n"
     "%LOCALAPPDATA%\\Sorvane\\history. SORVANE_HISTORY names another folder, or\n"
     "keeps no versions when it is 'off'.\n"
     "\n"
     "Example:\n"
     "  $ sorvane history save.bin\n"
     "  history: /home/me/.local/state/sorvane/history/save.bin-3f2a9c0d11e4b7a6\n"
     "    1  2027-01-04 08:45:01\n"
     "       slot 2: (empty) now, quest 1002 Volcano then\n"
     "  $ sorvane history save.bin --pin 1\n"
     "  version 1 pinned: it is kept however many come after it\n",
     "      --json       print one JSON object: the history's folder and its versions\n"
     "      --pin ID     keep version ID however many come after it\n"
     "      --unpin ID   let version ID go with the others\n"},
    {"diff", "print the slots that differ between two save files", "diff SAVE OTHER [--json]",
     "Prints every slot whose bytes differ between the save files SAVE and OTHER (a\n"
     "backup, a copy, a version from history --json): the slot, its quest in SAVE\n"
     "and its quest in OTHER. Nothing is written.\n"
     "\n"
     "Example:\n"
     "  $ sorvane diff save.bin save.bin.bak\n"
     "  slot 2: (empty) -> quest 1002 Volcano\n",
     "      --json       print one JSON array of {\"slot\", \"save\", \"other\"} objects\n"},
    {"help", "print this help, or a command's", "help [COMMAND]",
     "Prints the help of the program, or of one command.\n", ""},
};

// Used in the program's help only, between the synopsis and the language note. It names what the
// commands do in prose, so a new kind of command is not mentioned here until someone writes it in.
static const char kOverview[] = "Lists, exports, imports, adds, clears, swaps and moves the six quest slots of\n"
                                "an unencrypted save file, restores it from its backup or from a version of its\n"
                                "history, and lists folders of quest files, on the same core as the Sorvane\n"
                                "window.\n";

// The help is reference text and stays English, as the manual page made from it is; a run's exchange is not.
static const char kLanguageNote[] = "Questions, results and errors are in Japanese when the locale says Japanese\n"
                                    "(LC_ALL, LC_MESSAGES or LANG; on Windows the display language), in English\n"
                                    "otherwise. This help is in English in both.\n";

// Ends the program's help and that of each command that has no ending of its own in HelpText. The
// numbers are those of ExitStatus typed out, so a change there has to be made here as well. Status
// 3 is kept apart from 1 so that a script can tell a save file left as it was from one that may be
// partly written.
static const char kFooter[] = "SAVE is unencrypted save data of 462,848 bytes; encrypted save data (462,864\n"
                              "bytes) is refused. A quest file (.que) is one slot of 26,640 bytes. SLOT is a\n"
                              "number from 1 to 6.\n"
                              "\n"
                              "Exit status:\n"
                              "  0  done\n"
                              "  1  refused, failed or answered No; nothing was written\n"
                              "  2  wrong usage; nothing was opened\n"
                              "  3  import, clear, add, swap or move failed while writing into the save\n"
                              "     file in place (its folder takes no new file); the slots written may be\n"
                              "     partly written\n";

// info takes quest files only: no save file, no slot, and nothing that it could write.
static const char kInfoFooter[] = "A quest file (.que) is one slot of 26,640 bytes.\n"
                                  "\n"
                                  "Exit status:\n"
                                  "  0  every quest file shown\n"
                                  "  1  a quest file could not be read or is not 26,640 bytes; the others are\n"
                                  "     still shown\n"
                                  "  2  wrong usage; nothing was opened\n";

// quests reads quest files and, with --save, a save file, and writes nothing.
static const char kQuestsFooter[] = "A quest file (.que) is one slot of 26,640 bytes. SAVE is unencrypted save data\n"
                                    "of 462,848 bytes.\n"
                                    "\n"
                                    "Exit status:\n"
                                    "  0  every file found is a quest file and shown\n"
                                    "  1  a file could not be read or is no quest file, a folder could not be read,\n"
                                    "     no quest file was found, or SAVE was refused; the others are still shown\n"
                                    "  2  wrong usage; nothing was opened\n";

// Gives the table's own entry, or null when no name matches. The match is on the whole word, so
// neither "List" nor "exp" finds anything. Callers use the null in different ways: UsageLines
// falls back to every command, HelpText gives an empty string.
static const CommandHelp* FindCommand(const std::string& name)
{
    // The loop variable has to be a reference: the address returned is then that of the entry in
    // the table, where a copy would be gone once the function returns.
    for (const CommandHelp& command : kCommands)
        if (name == command.name) return &command;
    // Reached for a mistyped word, and also on purpose by ProgramHelp, whose call of UsageLines
    // names no command.
    return nullptr;
}

// Asks the same lookup that the help uses, so a word accepted here has a help text and a synopsis
// too.
int IsCommandName(const std::string& word) { return FindCommand(word) != nullptr; }

// Joins the names into one phrase for a message, with separators in the language of the run
// because they come from Say. The names themselves are what the user types and are not translated.
std::string CommandNames()
{
    std::string names;
    // Works because kCommands is an array in this file; on a pointer the division would give a
    // wrong count. With the thirteen entries above it gives 13.
    size_t count = sizeof kCommands / sizeof kCommands[0];
    for (size_t i = 0; i < count; i++) {
        // The separator goes before a name, so the first gets none. With 13 names, i from 1 to 11
        // puts the comma phrase in front, and i = 12, where i + 1 is no longer below the count,
        // puts the "and" phrase before the last one.
        if (i > 0) names += i + 1 < count ? Say(kPhraseMissingComma) : Say(kPhraseMissingAnd);
        names += kCommands[i].name;
    }
    return names;
}

// "Usage: sorvane A" for the first synopsis line, "  or:  sorvane B" for the others.
static void AppendUsage(std::string* out, const char* synopsis, int* first, Language language)
{
    // Walks the synopsis without changing it, one line per turn. An empty synopsis adds nothing
    // and leaves *first as it was, so the next call would still get the opening label.
    const char* line = synopsis;
    while (*line) {
        // Null on the last line, which has no newline after it; the length then comes from the end
        // of the string instead.
        const char* end = strchr(line, '\n');
        size_t length = end ? (size_t)(end - line) : strlen(line);
        if (language == kLanguageJapanese)
            *out += *first ? "使い方: " : "または: ";
        else
            *out += *first ? "Usage: " : "  or:  ";
        *out += PROGRAM " ";
        // The line is not zero-terminated at its end when others follow it, so its length has to
        // be given; appending the bare pointer would bring in the rest of the synopsis.
        out->append(line, length);
        *out += '\n';
        *first = 0;
        // Steps over the newline only when there was one. For export the first line is 39
        // characters and moves on by 40, to the second "export"; the second is 34 and moves on by
        // 34, onto the terminating zero, which ends the loop. One step more there would read past
        // the string.
        line += length + (end ? 1 : 0);
    }
}

// Gives the synopsis of one command, or that of the whole program when the name is not in the
// table, so a caller with a mistyped command still has something to show. Only the labels follow
// the language; the synopsis itself is the same in both.
std::string UsageLines(const std::string& command, Language language)
{
    std::string out;
    // Shared by all the AppendUsage calls below through its address, so one line in the whole
    // result gets the usage label, however many commands are listed.
    int first = 1;
    // Looked up before anything is written, since the result decides between one synopsis and all
    // of them.
    const CommandHelp* one = FindCommand(command);
    if (one) {
        // A command with several forms still gives several lines: history has three, the first
        // with the usage label and two with the "or" label.
        AppendUsage(&out, one->usage, &first, language);
        return out;
    }
    // The table has 17 synopsis lines for its 13 commands, because export and restore have two
    // each and history three; with the line added next, the program's usage is 18 lines.
    for (const CommandHelp& each : kCommands) AppendUsage(&out, each.usage, &first, language);
    // Not a command, so it has no entry in the table and is added by hand. Coming after the
    // commands, it gets the "or" label.
    AppendUsage(&out, "--help | --version", &first, language);
    return out;
}

// Puts the program's help together from top to bottom: synopsis, overview, language note,
// commands, options, footer. Each constant text ends with its own newline, so every "\n" added
// between them makes one blank line.
static std::string ProgramHelp()
{
    // The name passed matches no entry, which is how UsageLines is asked for every command.
    // English is fixed here, whatever the locale, to agree with the rest of the text.
    std::string out = UsageLines("", kLanguageEnglish);
    out += "\n";
    out += kOverview;
    out += "\n";
    out += kLanguageNote;
    out += "\nCommands:\n";
    for (const CommandHelp& command : kCommands) {
        // Made a std::string for its size and so that the + on the next line joins text; two plain
        // char pointers cannot be added.
        std::string name = command.name;
        // Pads the name to ten columns, so that all summaries start at column 13: "list" gets six
        // spaces, "restore" three. The subtraction is unsigned, so a name of more than ten
        // characters would wrap round to a huge count and make the string constructor throw; one
        // of exactly ten would touch its summary.
        out += "  " + name + std::string(10 - name.size(), ' ') + command.summary + "\n";
    }
    // The options that stand without a command. Those of a command are left to its own help, which
    // the line after these points to.
    out += "\nOptions:\n"
           "  -h, --help       print this help (after a command, that command's) and exit\n"
           "      --version    print the version and exit\n";
    out += "\nRun '" PROGRAM " help COMMAND' for the options of a command.\n\n";
    out += kFooter;
    return out;
}

// Gives the whole text as a string and prints nothing, so the caller chooses the stream and the
// exit status. An empty command means the program's help. A word that is no command gives an empty
// string, which cannot be mistaken for a help text, as those always start with a usage line.
std::string HelpText(const std::string& command)
{
    if (command.empty()) return ProgramHelp();
    const CommandHelp* one = FindCommand(command);
    if (!one) return std::string();
    // Comes after the null check, so UsageLines finds the same entry and gives this command's
    // synopsis alone, never the whole list.
    std::string out = UsageLines(command, kLanguageEnglish);
    out += "\n";
    out += one->description;
    out += "\nOptions:\n";
    out += one->options;
    // Added here for every command instead of being repeated in the table. For help, whose own
    // options are empty, it is the only line under "Options:".
    out += "  -h, --help       print this help and exit\n";
    // Chooses the ending by what the exit status means. For info and quests, status 1 can come
    // with the other files still shown, and status 3 does not arise, so each has its own table.
    // The help command gets no ending. Everything else falls to the last branch, list, history and
    // diff included, so a new command that needs other wording has to be named here.
    if (command == "info")
        out += std::string("\n") + kInfoFooter;
    else if (command == "quests")
        out += std::string("\n") + kQuestsFooter;
    else if (command != "help")
        out += std::string("\n") + kFooter;
    return out;
}
