// What the command line gives back to the shell.
#pragma once

enum ExitStatus {
    kExitDone = 0,
    kExitRefused = 1,  // refused, failed, or answered No: the save file and quest files are as they were
    kExitUsage = 2,    // wrong arguments: nothing was opened
    // import or clear: the slot was being written into the save file in place (its folder takes no new file) when
    // the write failed, so it may be partly written
    kExitPartlyWritten = 3,
};
