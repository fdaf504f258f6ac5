// Reading the command line. The grammar is small and fixed, so it is parsed here by hand: every message of wrong
// usage is the program's own, in the words of the help.
#include "arguments.h"

#include <string.h>

#include "cli_text.h"
#include "exit_status.h"
#include "help_text.h"
#include "output.h"

// Turns the words after the program's name into a CommandLine, or ends the run with a printed text
// and an exit status. ParseCommandLine first settles what needs no parse of a command: no words at
// all, help, the version and unknown names. It then sets the command kind, which has to come
// before ParseCommand, because both the options taken and the words expected depend on it.
// ParseCommand reads the options through TakeOption, gathers the other words, and checks them
// against the command's own list. Only the words are judged here; no file or folder is looked at.
#define PROGRAM SORVANE_PROGRAM

// Prints the message, the command's usage and where to read more.
static void UsageError(const std::string& command, const std::string& message)
{
    // An empty command means that none is known yet, so the message stands without a prefix. With
    // one it reads like "import: missing SLOT and QUEST.que".
    PrintError(command.empty() ? message : command + ": " + message);
    std::string hint = UsageLines(command, RunLanguage());
    // The two phrases take different numbers of values, one and two, so each must stay with its
    // own argument list.
    hint += command.empty() ? Formatted(Say(kPhraseRunHelp), PROGRAM) + "\n"
                            : Formatted(Say(kPhraseRunHelpCommand), PROGRAM, command.c_str()) + "\n";
    PrintPrompt(hint);
}

// UsageError, and 0 for the parse.
static int Refuse(const std::string& command, const std::string& message)
{
    UsageError(command, message);
    // The exit status needs no change here: ParseCommandLine set it to kExitUsage before parsing
    // began.
    return 0;
}

static int IsHelpOption(const std::string& word) { return word == "-h" || word == "--help"; }

// A help option anywhere before "--" asks for the command's help, whatever else is wrong.
static int AsksForHelp(const std::vector<std::string>& args)
{
    // This looks at the words before any option takes its value, so in "export SAVE --all --help"
    // the last word asks for help and is not the folder. "--all=--help" does name such a folder.
    for (const std::string& arg : args) {
        if (arg == "--") return 0;
        if (IsHelpOption(arg)) return 1;
    }
    return 0;
}

// Gives 1 for "1".."6" exactly.
static int ParseSlot(const std::string& text, int* slot)
{
    // Exactly one character is allowed, so "01", "+1" and "12" are refused. On refusal *slot keeps
    // its old value.
    if (text.size() != 1 || text[0] < '1' || text[0] > '6') return 0;
    *slot = text[0] - '0';
    return 1;
}

// A version's ID, as history lists it: 1 the newest.
static int ParseVersionId(const std::string& text, int* id)
{
    // Six digits at most keep the value at 999999 or less, which std::stoi can hold without
    // throwing. The test for a leading zero refuses "0" as well as "007".
    if (text.empty() || text.size() > 6 || text[0] == '0') return 0;
    // std::stoi alone would read "12x" as 12 and throw on "x", so each character is checked first.
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    *id = std::stoi(text);
    return 1;
}

// --from, --pin and --unpin take the next argument or "=ID".
static int TakeVersionId(const std::string& option, const std::string& arg, const std::vector<std::string>& args,
                         size_t* i, int* id, std::string* problem)
{
    // Gives 1 with *id set, 0 with *problem set, or -1 when arg is not this option.
    std::string text;
    // Moving *i moves the loop of ParseCommand, so the ID is not read again as a plain word. In
    // "restore SAVE --from 3" i goes from 2 to 3, and the loop goes on at 4. The next word is
    // taken whatever it looks like: "--from --yes" is refused as a bad ID.
    if (arg == option && *i + 1 < args.size())
        text = args[++*i];
    else if (arg.compare(0, option.size() + 1, option + "=") == 0)
        text = arg.substr(option.size() + 1);
    else if (arg != option)
        return -1;
    // Reached by "--from" as the last word and by "--from=" with nothing after it.
    if (text.empty()) {
        *problem = Formatted(Say(kPhraseMissing), "ID");
        return 0;
    }
    if (!ParseVersionId(text, id)) {
        *problem = Formatted(Say(kPhraseVersionIdRange), text.c_str());
        return 0;
    }
    return 1;
}

static int IsOption(const std::string& arg, const char* option)
{
    // The character after the name must be "=" or the end, so that "--fromage" does not pass for
    // "--from". It is read only once the prefix has matched and arg is known to be longer.
    size_t length = strlen(option);
    return arg.compare(0, length, option) == 0 && (arg.size() == length || arg[length] == '=');
}

// One plain word that a command expects, and where it goes: a field of the CommandLine or a local
// string of ParseCommand that is checked later.
struct Positional {
    const char* name; // as the usage names it
    std::string* value;
};

// Options of one command; gives 1 when arg was one of them. --all takes the next argument (or "=DIR").
static int TakeOption(CommandLine* line, const std::string& arg, const std::vector<std::string>& args, size_t* i,
                      std::string* problem)
{
    // An option that the command does not take leaves the switch by break and ends at the unknown
    // option message below. A return of 0 always comes with *problem filled in, which ParseCommand
    // prints.
    switch (line->command) {
    case kCommandList:
    case kCommandInfo:
        // The assignment's value is true, so this sets the flag and returns 1 at once.
        if (arg == "--json") return line->json = true;
        break;
    case kCommandExport:
        if (arg == "-f" || arg == "--force") return line->force = true;
        if (arg == "--all" || arg.compare(0, 6, "--all=") == 0) {
            // Cleared so that a repeated --all starts afresh: without this, "--all a --all" would
            // quietly keep "a" instead of being refused.
            line->folder.clear();
            // "--all" has 5 characters and "--all=" has 6. "--all=out" therefore gives "out",
            // while "--all=" gives an empty folder, refused below.
            if (arg.size() > 5)
                line->folder = arg.substr(6);
            else if (*i + 1 < args.size())
                line->folder = args[++*i];
            if (line->folder.empty()) {
                *problem = Say(kPhraseAllNeedsFolder);
                return 0;
            }
            return line->all = true;
        }
        break;
    case kCommandImport:
    case kCommandClear:
    case kCommandAdd:
        if (arg == "-y" || arg == "--yes") return line->yes = true;
        if (arg == "--no-backup") return line->noBackup = true;
        break;
    case kCommandRestore:
        if (arg == "-y" || arg == "--yes") return line->yes = true;
        if (IsOption(arg, "--from")) return TakeVersionId("--from", arg, args, i, &line->versionId, problem) == 1;
        break;
    case kCommandHistory:
        if (arg == "--json") return line->json = true;
        for (int pin : {1, -1}) {
            const char* option = pin == 1 ? "--pin" : "--unpin";
            if (!IsOption(arg, option)) continue;
            // pin starts at 0, so any second one is refused, be it the other option or the same
            // one again. Both share versionId, which can hold only one ID.
            if (line->pin) {
                *problem = Say(kPhrasePinNotBoth);
                return 0;
            }
            line->pin = pin;
            return TakeVersionId(option, arg, args, i, &line->versionId, problem) == 1;
        }
        break;
    case kCommandDiff:
        if (arg == "--json") return line->json = true;
        break;
    case kCommandQuests:
        if (arg == "--json") return line->json = true;
        if (arg == "-r" || arg == "--recursive") return line->recursive = true;
        if (arg == "--save" || arg.compare(0, 7, "--save=") == 0) {
            line->savePath.clear();
            if (arg.size() > 6)
                line->savePath = arg.substr(7);
            else if (*i + 1 < args.size())
                line->savePath = args[++*i];
            // An empty value is refused, so an empty savePath after parsing quests means that
            // --save was not given.
            if (line->savePath.empty()) {
                *problem = Say(kPhraseSaveNeedsFile);
                return 0;
            }
            return 1;
        }
        break;
    case kCommandSwap:
    case kCommandMove:
        if (arg == "-y" || arg == "--yes") return line->yes = true;
        if (arg == "--no-backup") return line->noBackup = true;
        break;
    }
    // add shares its case above with import and clear, which have no --skip, so it is tested
    // apart.
    if (line->command == kCommandAdd && arg == "--skip") return line->skip = true;
    *problem = Formatted(Say(kPhraseUnknownOption), arg.c_str());
    return 0;
}

// "-1" is a wrong SLOT rather than an option, so that it is refused in the SLOT's words.
static int ParseCommand(const std::vector<std::string>& args, CommandLine* line)
{
    const std::string& name = args[0];
    std::vector<std::string> words;
    std::string problem;
    // Goes to 0 at the first "--", which is dropped. After it every word is plain, even one like
    // "-f" or a second "--".
    int options = 1;
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = 0;
        } else if (options && arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            // TakeOption may move i past a value it used. A lone "-" does not come here, as it is
            // too short for an option, and stays a word that can mean stdin.
            if (!TakeOption(line, arg, args, &i, &problem)) return Refuse(name, problem);
        } else {
            words.push_back(arg);
        }
    }

    // Slots are kept as text until the number of words is known to be right, so that a refusal can
    // quote what was typed.
    std::string slotText, otherText;
    std::vector<Positional> expected;
    switch (line->command) {
    case kCommandList:
        expected = {{"SAVE", &line->savePath}};
        break;
    case kCommandExport:
        // All options have been read by now, so --all counts wherever it stood among the words.
        if (line->all)
            expected = {{"SAVE", &line->savePath}};
        else
            expected = {{"SAVE", &line->savePath}, {"SLOT", &slotText}, {"QUEST.que", &line->questPath}};
        break;
    case kCommandImport:
        expected = {{"SAVE", &line->savePath}, {"SLOT", &slotText}, {"QUEST.que", &line->questPath}};
        break;
    case kCommandClear:
        expected = {{"SAVE", &line->savePath}, {"SLOT", &slotText}};
        break;
    case kCommandAdd:
        // add takes any number of quest files, so it checks its words here and returns before the
        // shared count below. In "add s a.que b.que", s is the save and the other two are
        // questPaths.
        if (words.empty()) return Refuse(name, Formatted(Say(kPhraseMissing), (std::string("SAVE") + Say(kPhraseMissingAnd) + "QUEST.que").c_str()));
        if (words.size() < 2) return Refuse(name, Formatted(Say(kPhraseMissing), "QUEST.que"));
        line->savePath = words[0];
        line->questPaths.assign(words.begin() + 1, words.end());
        for (const std::string& word : line->questPaths)
            if (word == "-") return Refuse(name, Say(kPhraseNotStdin));
        return 1;
    case kCommandRestore:
    case kCommandHistory:
        expected = {{"SAVE", &line->savePath}};
        break;
    case kCommandQuests:
        if (words.empty()) return Refuse(name, Formatted(Say(kPhraseMissing), "PATH"));
        for (const std::string& word : words)
            if (word == "-") return Refuse(name, Say(kPhraseNotStdin));
        line->questPaths = words;
        return 1;
    case kCommandSwap:
        expected = {{"SAVE", &line->savePath}, {"A", &slotText}, {"B", &otherText}};
        break;
    case kCommandMove:
        expected = {{"SAVE", &line->savePath}, {"FROM", &slotText}, {"TO", &otherText}};
        break;
    case kCommandDiff:
        expected = {{"SAVE", &line->savePath}, {"OTHER", &line->otherPath}};
        break;
    case kCommandInfo: {
        if (words.empty()) return Refuse(name, Formatted(Say(kPhraseMissing), "QUEST.que"));
        int fromStdin = 0;
        // Stdin can be read through only once, so a second "-" would find nothing left.
        for (const std::string& word : words) fromStdin += word == "-";
        if (fromStdin > 1) return Refuse(name, Say(kPhraseStdinOnce));
        line->questPaths = words;
        return 1;
    }
    }

    // Must come before the count check, which would call the SLOT of "export SAVE 1 --all out"
    // merely unexpected.
    if (line->all && words.size() > 1) return Refuse(name, Say(kPhraseAllNotBoth));
    if (words.size() > expected.size()) return Refuse(name, Formatted(Say(kPhraseUnexpectedArgument), words[expected.size()].c_str()));
    if (words.size() < expected.size()) {
        // The first missing word stands alone and the rest are joined on. "import SAVE" has 1 word
        // of 3, so this starts with SLOT, and the loop adds " and " and QUEST.que. With no words
        // at all it gives "SAVE, SLOT and QUEST.que" in English.
        std::string missing = expected[words.size()].name;
        for (size_t i = words.size() + 1; i < expected.size(); i++)
            missing += std::string(i + 1 == expected.size() ? Say(kPhraseMissingAnd) : Say(kPhraseMissingComma)) + expected[i].name;
        return Refuse(name, Formatted(Say(kPhraseMissing), missing.c_str()));
    }
    // Both lists have the same length here, so each word has its place.
    for (size_t i = 0; i < expected.size(); i++) *expected[i].value = words[i];
    // A single expected word means that there is no slot, as for list or export --all, and slot
    // stays 0. A new command with two or more words but no SLOT has to be excepted here, as diff
    // is.
    if (expected.size() > 1 && line->command != kCommandSwap && line->command != kCommandMove &&
        line->command != kCommandDiff && !ParseSlot(slotText, &line->slot))
        return Refuse(name, Formatted(Say(kPhraseSlotRange), slotText.c_str()));
    // Swap and move take two slots, each 1..6 and named as the usage names it, and not the same one twice.
    if (line->command == kCommandSwap || line->command == kCommandMove) {
        if (!ParseSlot(slotText, &line->slot))
            return Refuse(name, Formatted(Say(kPhraseNamedSlotRange), expected[1].name, slotText.c_str()));
        if (!ParseSlot(otherText, &line->otherSlot))
            return Refuse(name, Formatted(Say(kPhraseNamedSlotRange), expected[2].name, otherText.c_str()));
        if (line->otherSlot == line->slot) return Refuse(name, Formatted(Say(kPhraseSameSlotTwice), line->slot));
    }
    // The question is answered on stdin, which then carries the quest file.
    if (line->command == kCommandImport && line->questPath == "-" && !line->yes)
        return Refuse(name, Say(kPhraseStdinNeedsYes));
    // TakeOption accepts any next word as the folder, so "-" is caught only here.
    if (line->all && line->folder == "-")
        return Refuse(name, Say(kPhraseAllNotStdin));
    return 1;
}

// The order of the checks is part of the behaviour: a wrong command name is reported before a help
// option is heeded, and a help option before any wrong usage. The status starts as kExitUsage and
// only printed help or version text makes it kExitDone, so after a 1 it has no meaning.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, int* exitStatus)
{
    *line = CommandLine();
    *exitStatus = kExitUsage;
    if (args.empty()) {
        UsageError("", Say(kPhraseCommandRequired));
        return 0;
    }

    const std::string& first = args[0];
    if (IsHelpOption(first)) {
        PrintOut(HelpText(""));
        *exitStatus = kExitDone;
        return 0;
    }
    if (first == "--version") {
        if (args.size() > 1) {
            UsageError("", Formatted(Say(kPhraseUnexpectedArgument), args[1].c_str()));
            return 0;
        }
        PrintOut("sorvane " SORVANE_VERSION "\n");
        *exitStatus = kExitDone;
        return 0;
    }
    // A lone "-" passes this test and is then refused as a command name.
    if (first.size() > 1 && first[0] == '-') {
        UsageError("", Formatted(Say(kPhraseUnknownOption), first.c_str()));
        return 0;
    }
    if (!IsCommandName(first)) {
        UsageError("", Formatted(Say(kPhraseNoSuchCommand), first.c_str()));
        return 0;
    }
    if (first == "help" || AsksForHelp(args)) {
        std::string topic = first;
        if (first == "help") {
            // "help --help" is help's own help, as "COMMAND --help" is every other command's.
            std::vector<std::string> words;
            for (size_t i = 1; i < args.size(); i++)
                if (!IsHelpOption(args[i])) words.push_back(args[i]);
            if (words.size() > 1) {
                UsageError("help", Formatted(Say(kPhraseUnexpectedArgument), words[1].c_str()));
                return 0;
            }
            // "help export" gives "export", "help --help" gives "help", and "help" alone gives the
            // empty topic, the general help.
            topic = !words.empty() ? words[0] : args.size() > 1 ? "help" : "";
        }
        if (!topic.empty() && !IsCommandName(topic)) {
            // The help of help would not say which topics there are: the commands would.
            PrintError("help: " + Formatted(Say(kPhraseNoSuchCommand), topic.c_str()));
            PrintPrompt(Formatted(Say(kPhraseCommandsAre), CommandNames().c_str()) + "\n" +
                        Formatted(Say(kPhraseRunHelp), PROGRAM) + "\n");
            return 0;
        }
        PrintOut(HelpText(topic));
        *exitStatus = kExitDone;
        return 0;
    }

    // help has no row, since it has returned above. Any other name that IsCommandName accepts
    // needs one: without it command would stay at its zero value, kCommandList, and the words
    // would be parsed as list's.
    static const struct {
        const char* name;
        CommandKind kind;
    } kKinds[] = {{"list", kCommandList},
                  {"export", kCommandExport},
                  {"import", kCommandImport},
                  {"clear", kCommandClear},
                  {"info", kCommandInfo},
                  {"add", kCommandAdd},
                  {"restore", kCommandRestore},
                  {"quests", kCommandQuests},
                  {"swap", kCommandSwap},
                  {"move", kCommandMove},
                  {"history", kCommandHistory},
                  {"diff", kCommandDiff}};
    for (const auto& kind : kKinds)
        if (first == kind.name) line->command = kind.kind;
    return ParseCommand(args, line);
}
