// One writer at a time on a save file. An import or a clear holds the save file's lock from reading it whole until
// its new file is in place; an export holds it while it reads. Another program holding it is waited for a short
// while, never for good.
#pragma once

#include "platform/save_lock_attempt.h"

// About how long another program's hold is waited out before the operation is refused.
enum { kSaveLockWaitMilliseconds = 2000 };

// Takes the lock of the save file at savePath, waiting with growing pauses while another program holds it. Gives
// 1 when held; 0 when not, with *busy 1 when another program held it throughout the wait, else 0 with the system's
// error left for DescribeFileFailure.
int LockSaveFile(const char* savePath, SaveLock* lock, int* busy);
