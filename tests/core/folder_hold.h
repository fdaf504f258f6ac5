// Another program's hold on a save file's lock outside Windows: the folder's flock, on a descriptor of its own that
// no program under test inherits (it would then hold the lock too).
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

struct FolderHold {
    explicit FolderHold(const std::string& dir) : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~FolderHold() { Release(); }
    void Release()
    {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fd;
};
