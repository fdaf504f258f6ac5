// The folder that takes no new file.
#include "no_new_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

// Keeps new entries out of a folder for the life of a NoNewFiles object: the constructor sets the
// immutable flag or mode 0555, then tests the effect by trying to create a probe file, and the
// destructor lifts the flag and sets mode 0755.
static bool SetImmutable(const std::string& folder, bool on)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes one bit of the flags just read, so the folder's others survive.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

NoNewFiles::NoNewFiles(const std::string& path) : folder(path)
{
    if (geteuid() == 0)
        immutable = SetImmutable(folder, true);
    else
        chmod(folder.c_str(), 0555);
    // Made when a new file is refused indeed.
    std::string probe = JoinPath(folder, "probe");
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return;
    }
    made = true;
}

NoNewFiles::~NoNewFiles()
{
    // The flag comes off first, since an immutable folder refuses chmod.
    if (immutable) SetImmutable(folder, false);
    chmod(folder.c_str(), 0755);
}
