// Runs the built sorvane as a process and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int status;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs sorvane with args and stdin from /dev/null: no terminal to ask on.
RunResult RunSorvane(const std::vector<std::string>& args);

// Runs sorvane on a pseudo terminal; when it prints "[y/N] " the answer line is typed. Everything it printed,
// stdout and stderr alike, is in out.
RunResult RunSorvaneOnTerminal(const std::vector<std::string>& args, const std::string& answer);
