// Child processes for the command line tests.
#include "run_sorvane.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

bool UnderWine()
{
    const char* exe = getenv("SORVANE_CLI_EXE");
    return exe && *exe;
}

std::string CliProgram() { return UnderWine() ? "sorvane-cli" : "sorvane"; }

const RunLocale kEnglishRuns = {"", "en_US.UTF-8", nullptr};
static RunLocale g_runLocale = kEnglishRuns;

RunLocale UseRunLocale(const RunLocale& locale)
{
    RunLocale before = g_runLocale;
    g_runLocale = locale;
    return before;
}

// In the child, before it becomes the program.
static void SetLocaleVariables(void)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* values[] = {g_runLocale.lcAll, g_runLocale.lcMessages, g_runLocale.lang};
    for (int i = 0; i < 3; i++)
        if (values[i]) setenv(names[i], values[i], 1);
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

// Wine's own lines, which the program never prints: its client losing the server, its loader failing, or
// scripts/wine-run.sh saying that the session's server is gone. A case that fails with one of them failed because
// of Wine, and says so beside its own failure.
static void ReportWineFailure(const std::string& shown)
{
    if (!UnderWine()) return;
    static const char* const kWineLines[] = {"wine client error", "wine: ", "wine-run: "};
    for (const char* line : kWineLines) {
        size_t at = shown.find(line);
        if (at != std::string::npos && (at == 0 || shown[at - 1] == '\n')) {
            ADD_FAILURE() << "Wine itself failed, so the program may not have run; Wine's output:\n" << shown;
            return;
        }
    }
}

// sorvane-cli.exe names itself in its error lines as it is installed, "sorvane-cli: " where sorvane says
// "sorvane: ". Under Wine every line is checked for the Windows name, and then given with the common one, so that
// one expectation holds for both programs.
static std::string WithCommonName(const std::string& shown)
{
    if (!UnderWine()) return shown;
    static const std::string kNative = "sorvane: ";
    static const std::string kWindows = "sorvane-cli: ";
    std::string common;
    for (size_t start = 0; start < shown.size();) {
        size_t end = shown.find('\n', start);
        end = end == std::string::npos ? shown.size() : end + 1;
        std::string line = shown.substr(start, end - start);
        if (line.compare(0, kNative.size(), kNative) == 0)
            ADD_FAILURE() << "sorvane-cli.exe named itself sorvane: " << line;
        if (line.compare(0, kWindows.size(), kWindows) == 0) line = kNative + line.substr(kWindows.size());
        common += line;
        start = end;
    }
    return common;
}

static int WaitForExit(pid_t pid)
{
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

// The reading end of a pipe that a process of its own (*feeder) fills with input; -1 when it cannot be made.
static int FeedInput(const std::string& input, pid_t* feeder)
{
    int ends[2];
    if (pipe(ends) != 0) return -1;
    fflush(nullptr);
    *feeder = fork();
    if (*feeder == 0) {
        close(ends[0]);
        signal(SIGPIPE, SIG_DFL); // a reader that stops early ends the feeder
        // In two pieces, so that the reader meets a pipe that gives less than it asks for.
        size_t half = input.size() / 2;
        if (write(ends[1], input.data(), half) == (ssize_t)half) {
            struct timespec pause = {0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
            for (size_t done = half; done < input.size();) {
                ssize_t n = write(ends[1], input.data() + done, input.size() - done);
                if (n <= 0) break;
                done += (size_t)n;
            }
        }
        _exit(0);
    }
    close(ends[1]);
    if (*feeder < 0) {
        close(ends[0]);
        return -1;
    }
    return ends[0];
}

static StartedRun Start(const std::vector<std::string>& args, const std::string* outPath, int inFd = -1)
{
    std::vector<std::string> words = CommandWords(args);
    std::vector<char*> argv = ArgumentVector(words);
    StartedRun run = {-1, tmpfile(), tmpfile()};
    fflush(nullptr);
    run.pid = fork();
    if (run.pid == 0) {
        int in = inFd >= 0 ? inFd : open("/dev/null", O_RDONLY);
        dup2(in, 0);
        int target = outPath ? open(outPath->c_str(), O_WRONLY) : fileno(run.out);
        dup2(target, 1);
        dup2(fileno(run.err), 2);
        SetLocaleVariables();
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
    ReportWineFailure(result.err);
    result.err = WithCommonName(result.err);
    return result;
}

StartedRun StartSorvane(const std::vector<std::string>& args) { return Start(args, nullptr); }

static RunResult Run(const std::vector<std::string>& args, const std::string* outPath)
{
    StartedRun run = Start(args, outPath);
    return WaitForSorvane(&run);
}

RunResult RunSorvane(const std::vector<std::string>& args) { return Run(args, nullptr); }

RunResult RunSorvaneStoppedIfStuck(const std::vector<std::string>& args)
{
    StartedRun run = Start(args, nullptr);
    // Looked at without being waited for, so that WaitForSorvane still finds its status.
    bool ended = false;
    for (int tick = 0; tick < 3000 && !ended; tick++) {
        siginfo_t info;
        memset(&info, 0, sizeof info);
        ended = waitid(P_PID, (id_t)run.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run.pid;
        if (!ended) usleep(20000);
    }
    if (!ended) kill(run.pid, SIGKILL);
    return WaitForSorvane(&run);
}

RunResult RunSorvaneWithStdin(const std::vector<std::string>& args, const std::string& inPath, long* readTo)
{
    int in = open(inPath.c_str(), O_RDONLY);
    EXPECT_GE(in, 0) << inPath;
    StartedRun run = Start(args, nullptr, in);
    RunResult result = WaitForSorvane(&run);
    *readTo = in >= 0 ? (long)lseek(in, 0, SEEK_CUR) : -1;
    if (in >= 0) close(in);
    return result;
}

RunResult RunSorvaneWithInput(const std::vector<std::string>& args, const std::string& input)
{
    pid_t feeder = -1;
    int in = FeedInput(input, &feeder);
    EXPECT_GE(in, 0) << "no pipe for the input";
    StartedRun run = Start(args, nullptr, in);
    if (in >= 0) close(in);
    RunResult result = WaitForSorvane(&run);
    if (feeder > 0) waitpid(feeder, nullptr, 0);
    return result;
}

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
    for (int i = 0; i < 1200; i++) {
        struct termios mode;
        if (tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ICANON)) return;
        struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

static RunResult RunOnTerminal(const std::vector<std::string>& args, const std::string& typed,
                               const std::function<void()>& beforeAnswer);

RunResult RunSorvaneOnTerminal(const std::vector<std::string>& args, const std::string& answer,
                               const std::function<void()>& beforeAnswer)
{
    return RunOnTerminal(args, answer + "\r", beforeAnswer); // the Enter key
}

RunResult RunSorvaneOnTerminalTyping(const std::vector<std::string>& args, const std::string& typed)
{
    return RunOnTerminal(args, typed, nullptr);
}

static RunResult RunOnTerminal(const std::vector<std::string>& args, const std::string& typed,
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
        SetLocaleVariables();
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
        if (poll(&wait, 1, 60000) <= 0) {
            kill(-pid, SIGKILL);  // the terminal's whole session: the program, and Wine's wrapper around it
            break;
        }
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break; // EIO once the child has closed the terminal
        raw.append(buffer, (size_t)n);
        if (!answered && raw.find("[y/N]") != std::string::npos) {
            WaitForReader(master);
            if (beforeAnswer) beforeAnswer();
            if (write(master, typed.data(), typed.size()) != (ssize_t)typed.size()) break;
            answered = true;
        }
    }
    close(master);
    result.status = WaitForExit(pid);
    result.out = AsShown(raw);
    ReportWineFailure(result.out);
    result.out = WithCommonName(result.out);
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

std::string EncryptedSaveHint()
{
    if (UnderWine()) return "; see \"Encrypted saves\" in the README (README.txt)";
    return "; see \"Encrypted saves\" in the README or the section ENCRYPTED SAVES of 'man sorvane'";
}

std::string ProgramJoin(const std::string& folder, const std::string& name)
{
    if (!UnderWine()) return folder + "/" + name;
    std::string joined = folder;
    std::replace(joined.begin(), joined.end(), '/', '\\');
    return joined + "\\" + name;
}
