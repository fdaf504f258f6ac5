// A folder that takes no new file while its files can still be written, as a read-only folder is to its user:
// for the tests of the write into the save file in place, in the core and the command line alike.
#pragma once

#include <string>

// While it lives: made immutable for root (who may make files in a read-only folder), read-only for anyone else.
// made is false when the system allows neither; the test then cannot run.
struct NoNewFiles {
    explicit NoNewFiles(const std::string& folder);
    ~NoNewFiles();
    std::string folder;
    bool immutable = false;
    bool made = false;
};
