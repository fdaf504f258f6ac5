// sorvane: the quest slots of a save file from the command line, on the same core as the window.
#include "arguments.h"
#include "commands.h"
#include "exit_status.h"
#include "output.h"
#include "platform/console.h"

// Turns the parsed command line into one call of a command and its result into the exit status.
// main parses first, runs a command only when parsing allows it, and passes the status through
// FinishOutput in either case. The path pointers handed on belong to line, which outlives the
// call.
static int RunCommand(const CommandLine& line)
{
    const char* save = line.savePath.c_str();
    switch (line.command) {
    case kCommandList:
        return RunList(save, line.json);
    case kCommandExport:
        if (line.all) return RunExportAll(save, line.folder.c_str(), line.force);
        return RunExport(save, line.slot, line.questPath.c_str(), line.force);
    case kCommandImport:
        return RunImport(save, line.slot, line.questPath.c_str(), line.yes, line.noBackup);
    case kCommandClear:
        return RunClear(save, line.slot, line.yes, line.noBackup);
    case kCommandInfo:
        return RunInfo(line.questPaths, line.json);
    case kCommandAdd:
        return RunAdd(save, line.questPaths, line.yes, line.noBackup, line.skip);
    case kCommandRestore:
        if (line.versionId) return RunRestoreFrom(save, line.versionId, line.yes);
        return RunRestore(save, line.yes);
    case kCommandQuests:
        return RunQuests(line.questPaths, save, line.recursive, line.json);
    case kCommandSwap:
        return RunSwap(save, line.slot, line.otherSlot, line.yes, line.noBackup);
    case kCommandMove:
        return RunMove(save, line.slot, line.otherSlot, line.yes, line.noBackup);
    case kCommandHistory:
        // A nonzero pin changes a version instead of listing them: positive pins, negative unpins.
        if (line.pin) return RunPinVersion(save, line.versionId, line.pin > 0);
        return RunHistory(save, line.json);
    case kCommandDiff:
        return RunDiff(save, line.otherPath.c_str(), line.json);
    }
    return kExitUsage;
}

int main(int argc, char** argv)
{
    EndOnInterrupt();
    CommandLine line;
    int status = kExitUsage;
    // When parsing gives 0 no command runs, and status is what the parser left there, kExitUsage
    // unless it set another.
    if (ParseCommandLine(ProgramArguments(argc, argv), &line, &status)) status = RunCommand(line);
    // PrintOut only remembers a failed write, so this has to come last.
    return FinishOutput(status);
}
