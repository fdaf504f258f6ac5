// What an interrupted write or restore of a save file leaves, and the first step of every write of it that
// finishes with it (core/ops/save_restore.h tells the names and why each may go).
#pragma once

#include "platform/file_calls.h"

// The in-flight name of a restore of the save file at target: "<save>.restoring.tmp" beside it, with the lead (a
// long name cut to fit, as fresh_name.h cuts it).
int InFlightRestoreName(const StagedWriteCalls* calls, const char* target, char* name, int* error);

// Finishes an interrupted restore of the save file whose path is target (a link already followed) and removes the
// leftovers of its writes, as above. Call it holding the save file's lock. Gives 1 when nothing stands in the way
// of a write, with *finished 1 when an interrupted restore was finished just now; 0 with the system's code in
// *error when the interrupted restore cannot be finished (a write must then not go on: its backup would take the
// place that the save as it was is waiting for).
int FinishInterruptedWritesWith(const StagedWriteCalls* calls, const char* target, int* finished, int* error);
// The same for the save file at savePath, whose link, if it is one, is followed first.
int FinishInterruptedWrites(const StagedWriteCalls* calls, const char* savePath, int* finished, int* error);

// Removes the leftovers of the fresh names beside a file just written whole (a quest file that a killed or failed
// export left them beside), while that file is there; only names that the fresh-name maker gives that file go.
void RemoveFreshLeftoversWith(const StagedWriteCalls* calls, const char* target);
// The same for the file at path, whose link, if it is one, is followed first.
void RemoveFreshLeftovers(const StagedWriteCalls* calls, const char* path);
