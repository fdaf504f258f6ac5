// Child processes for the command line tests.
#include "run_sorvane.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

static std::vector<char*> ArgumentVector(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back((char*)SORVANE_CLI);
    for (const std::string& arg : args) argv.push_back((char*)arg.c_str());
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

RunResult RunSorvane(const std::vector<std::string>& args)
{
    std::vector<char*> argv = ArgumentVector(args);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult result;
    result.status = WaitForExit(pid);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

RunResult RunSorvaneOnTerminal(const std::vector<std::string>& args, const std::string& answer)
{
    std::vector<char*> argv = ArgumentVector(args);
    int master = -1;
    fflush(nullptr);
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult result;
    result.status = -1;
    if (pid < 0) return result;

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
        if (n <= 0) break;  // EIO once the child has closed the terminal
        result.out.append(buffer, (size_t)n);
        if (!answered && result.out.find("[y/N] ") != std::string::npos) {
            std::string line = answer + "\n";
            if (write(master, line.data(), line.size()) != (ssize_t)line.size()) break;
            answered = true;
        }
    }
    close(master);
    result.status = WaitForExit(pid);
    return result;
}
