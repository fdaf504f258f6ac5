// Runs the command line under test as a process and collects what it printed. The program is the built sorvane,
// or sorvane-cli.exe under Wine (through scripts/wine-run.sh, in its build's prefix) when the environment
// variable SORVANE_CLI_EXE names it: the same tests hold for both wherever they apply.
#pragma once

#include <stdio.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A line in which sorvane-cli.exe names itself, "sorvane-cli: ...", is given as sorvane's "sorvane: ..." once it
// was checked to carry the Windows name.
struct RunResult {
    int status; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// The locale variables every run is given: a text sets the variable (an empty one too, which the program takes as
// unset), null leaves it as the test itself has it. By default LC_ALL is empty and LC_MESSAGES is en_US.UTF-8, so
// that the texts the tests compare are the English ones on both systems: under Wine the user's UI language follows
// LC_MESSAGES (C.UTF-8 there leaves it to LANG), while LANG (scripts/wine-env.sh) keeps choosing the code page.
struct RunLocale {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};
extern const RunLocale kEnglishRuns;
// Every run after this, until the next call, is given locale; gives the one before.
RunLocale UseRunLocale(const RunLocale& locale);

// Gives true when the program under test is sorvane-cli.exe under Wine.
bool UnderWine();

// The name the program under test gives itself in its usage and hints: "sorvane", or "sorvane-cli" under Wine.
std::string CliProgram();

// Runs the program with args and stdin from /dev/null: no terminal to ask on.
RunResult RunSorvane(const std::vector<std::string>& args);

// As RunSorvane, but a run that has not ended after a minute is stopped (status -1), so that a program that would
// never end fails its test instead of holding the whole run. No test asserts on how long a run took.
RunResult RunSorvaneStoppedIfStuck(const std::vector<std::string>& args);

// As RunSorvane, with stdout going to the file at outPath (opened for writing as it is, not emptied).
RunResult RunSorvaneWithStdout(const std::vector<std::string>& args, const std::string& outPath);

// As RunSorvane, with input as the bytes on stdin, through a pipe that a process of its own fills (and that may
// be closed before all of them were read).
RunResult RunSorvaneWithInput(const std::vector<std::string>& args, const std::string& input);

// As RunSorvane, with stdin reading the file at inPath; *readTo is where its reading stopped, shared with the
// program as a file position is.
RunResult RunSorvaneWithStdin(const std::vector<std::string>& args, const std::string& inPath, long* readTo);

// A run started and not yet waited for, so that two can run at once.
struct StartedRun {
    pid_t pid;
    FILE* out;
    FILE* err;
};

// Starts the program as RunSorvane does, without waiting for it.
StartedRun StartSorvane(const std::vector<std::string>& args);
RunResult WaitForSorvane(StartedRun* run);

// Runs the program on a pseudo terminal (under Wine, so that it gets a console); when it asks "[y/N]" the answer
// line is typed. Everything it showed, stdout and stderr alike, is in out as the terminal shows it: each line end
// as "\n", cursor movements as the blanks they leave.
// beforeAnswer, when given, runs once the question has been asked and before the answer is typed.
RunResult RunSorvaneOnTerminal(const std::vector<std::string>& args, const std::string& answer,
                               const std::function<void()>& beforeAnswer = nullptr);

// As RunSorvaneOnTerminal, with typed as the keys pressed after the question, Enter or not ("y\x04\x04": y, then
// the end of input).
RunResult RunSorvaneOnTerminalTyping(const std::vector<std::string>& args, const std::string& typed);

// What the program under test says after refusing an encrypted save: where the way on is written.
std::string EncryptedSaveHint();

// What the program under test says where the two systems' words differ.
enum SystemReason {
    kReasonNoSuchFile,   // an existing folder, no file of that name in it
    kReasonNoSuchFolder, // a file in a folder that does not exist
};
std::string ReasonText(SystemReason reason);

// The path that the program makes of a folder and a file name (export --all): the system's separator, on Windows
// throughout, a '/' of the folder's too.
std::string ProgramJoin(const std::string& folder, const std::string& name);
