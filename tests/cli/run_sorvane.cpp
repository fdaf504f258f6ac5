// Child processes for the command line tests.
#include "run_sorvane.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

bool UnderWine()
{
    const char* exe = getenv("SORVANE_CLI_EXE");
    return exe && *exe;
}

static std::vector<std::string> CommandWords(const std::vector<std::string>& args)
{
    std::vector<std::string> words;
    if (UnderWine()) {
        words.push_back(SORVANE_WINE_RUN);
        words.push_back(getenv("SORVANE_CLI_EXE"));
    } else {
        words.push_back(SORVANE_CLI);
    }
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

static std::vector<char*> ArgumentVector(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back((char*)word.c_str());
    argv.push_back(nullptr);
    return argv;
}

static std::string ReadAll(FILE* file)
{
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

static int WaitForExit(pid_t pid)
{
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

static StartedRun Start(const std::vector<std::string>& args, const std::string* outPath)
{
    std::vector<std::string> words = CommandWords(args);
    std::vector<char*> argv = ArgumentVector(words);
    StartedRun run = {-1, tmpfile(), tmpfile()};
    fflush(nullptr);
    run.pid = fork();
    if (run.pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        int target = outPath ? open(outPath->c_str(), O_WRONLY) : fileno(run.out);
        dup2(target, 1);
        dup2(fileno(run.err), 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return run;
}

RunResult WaitForSorvane(StartedRun* run)
{
    RunResult result;
    result.status = WaitForExit(run->pid);
    result.out = ReadAll(run->out);
    result.err = ReadAll(run->err);
    return result;
}

StartedRun StartSorvane(const std::vector<std::string>& args) { return Start(args, nullptr); }

static RunResult Run(const std::vector<std::string>& args, const std::string* outPath)
{
    StartedRun run = Start(args, outPath);
    return WaitForSorvane(&run);
}

RunResult RunSorvane(const std::vector<std::string>& args) { return Run(args, nullptr); }

RunResult RunSorvaneWithStdout(const std::vector<std::string>& args, const std::string& outPath)
{
    return Run(args, &outPath);
}

// Wine's console draws on the terminal with escape sequences; keep what a user would see of them.
static std::string AsShown(const std::string& raw)
{
    std::string shown;
    for (size_t i = 0; i < raw.size(); i++) {
        char c = raw[i];
        if (c == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
            size_t end = i + 2;
            while (end < raw.size() && !(raw[end] >= 0x40 && raw[end] <= 0x7E)) end++;
            if (end < raw.size() && raw[end] == 'C') shown.append((size_t)atoi(raw.c_str() + i + 2), ' ');
            i = end;
        } else if (c != '\r') {
            shown += c;
        }
    }
    return shown;
}

// A terminal program that reads its own way (Wine's console) puts the terminal out of line mode before it reads;
// an answer typed before that would be taken by the line discipline instead.
static void WaitForReader(int master)
{
    if (!UnderWine()) return;
    for (int i = 0; i < 200; i++) {
        struct termios mode;
        if (tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ICANON)) return;
        struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

RunResult RunSorvaneOnTerminal(const std::vector<std::string>& args, const std::string& answer,
                               const std::function<void()>& beforeAnswer)
{
    std::vector<std::string> words = CommandWords(args);
    std::vector<char*> argv = ArgumentVector(words);
    int master = -1;
    fflush(nullptr);
    // Wide enough that Wine's console does not wrap a message with a temporary folder's path in it.
    struct winsize size = {};
    size.ws_row = 50;
    size.ws_col = 300;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult result;
    result.status = -1;
    if (pid < 0) return result;

    std::string raw;
    bool answered = false;
    for (;;) {
        // Only a guard against a hang: a child that goes quiet this long is stuck waiting for something.
        struct pollfd wait = {master, POLLIN, 0};
        if (poll(&wait, 1, 20000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break; // EIO once the child has closed the terminal
        raw.append(buffer, (size_t)n);
        if (!answered && raw.find("[y/N]") != std::string::npos) {
            WaitForReader(master);
            if (beforeAnswer) beforeAnswer();
            std::string line = answer + "\r"; // the Enter key
            if (write(master, line.data(), line.size()) != (ssize_t)line.size()) break;
            answered = true;
        }
    }
    close(master);
    result.status = WaitForExit(pid);
    result.out = AsShown(raw);
    return result;
}

std::string ReasonText(SystemReason reason)
{
    switch (reason) {
    case kReasonNoSuchFile:
        return UnderWine() ? "The system cannot find the file specified" : "No such file or directory";
    case kReasonNoSuchFolder:
        return UnderWine() ? "The system cannot find the path specified" : "No such file or directory";
    }
    return std::string();
}

std::string ProgramJoin(const std::string& folder, const std::string& name)
{
    return folder + (UnderWine() ? "\\" : "/") + name;
}
