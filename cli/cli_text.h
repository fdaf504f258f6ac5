// The command line's own texts, in English and Japanese, and the English of the core's error sentences. A table of
// the program's own rather than gettext: the Windows program carries its texts inside itself, with no .mo files to
// install beside it; one table serves the Linux and the Windows builds alike; and the texts are few.
#pragma once

#include <stdint.h>

#include <string>

#include "language.h"

enum Phrase {
    kPhraseReplaces,        // "\nslot %d holds %s, which this replaces"
    kPhraseQuestLabel,      // quest %d %s
    kPhraseQuestNumberOnly, // quest %d
    kPhraseEmptySlotName,   // what an empty slot is called in a restore's question
    kPhraseInPlaceSlot,     // ": the folder takes no new file, so the slot will be written ... in place"
    kPhraseInPlaceSlots,
    kPhraseInPlaceNoBackupSlot, // as kPhraseInPlaceSlot, with no backup kept
    kPhraseInPlaceNoBackupSlots,
    kPhraseBackupIsFolder,
    kPhraseEncryptedHint,
    kPhraseSaveChangedHint,
    kPhraseReplaceHint, // "; to replace slot %d instead, run: %s"
    kPhraseNoFileMatches,
    kPhrasePathTooLong,
    kPhraseNoTerminal,
    kPhraseAnsweredNo,
    kPhraseNotWritten,
    kPhraseBackup, // "backup: %s"
    kPhraseWrittenInPlaceSlot,
    kPhraseWrittenInPlaceSlots,
    kPhraseOwnerNotKept,
    kPhrasePartlyWritten, // ": %s may be partly written: ..."
    kPhraseSlotNumber,    // "slot %d"
    kPhraseSlotsNumbers,  // "slots %s"
    kPhraseAnd,           // " and "
    kPhraseListComma,     // ", "
    kPhraseWrittenTo,     // "%s (%s) -> slot %d"
    kPhraseSlotEmptyNotCleared,
    kPhraseSlotCleared,
    kPhraseRestored,
    kPhraseRestoreFinished,
    kPhraseOutputFailed,
    kPhraseOutputFailedFilesWritten,
    kPhraseSlotAndQuest, // "slot %d (%s)"
    kPhraseExported,     // "%s -> %s"
    kPhraseFolderNotQuestFile,
    kPhraseIsTheSaveFile,
    kPhraseStdoutIsTerminal,
    kPhraseSlotEmptyNotExported,
    kPhraseExistsGiveForce,
    kPhraseNotAFolder,
    kPhraseFolderCannotBeMade, // ": the folder cannot be made (%s)"
    kPhraseAllSlotsEmpty,
    kPhraseNoQuestFileWritten,
    kPhraseRunHelp,        // "Run '%s --help' for more information."
    kPhraseRunHelpCommand, // "Run '%s help %s' for more information."
    kPhraseCommandRequired,
    kPhraseUnexpectedArgument, // "unexpected argument '%s'"
    kPhraseUnknownOption,      // "unknown option '%s'"
    kPhraseNoSuchCommand,      // "no such command '%s'"
    kPhraseCommandsAre,        // "The commands are %s."
    kPhraseMissing,            // "missing %s"
    kPhraseMissingAnd,         // " and " between the last two missing words
    kPhraseMissingComma,       // ", " between the others
    kPhraseNotStdin,
    kPhraseStdinOnce,
    kPhraseAllNotBoth,
    kPhraseSlotRange, // "SLOT is a number from 1 to 6, not '%s'"
    kPhraseStdinNeedsYes,
    kPhraseAllNotStdin,
    kPhraseAllNeedsFolder,
    kPhraseHeadSlot, // the headings of list and info
    kPhraseHeadNumber,
    kPhraseHeadName,
    kPhraseHeadFile,
    kPhraseSaveNeedsFile,    // quests --save without its file
    kPhraseSameSlotTwice,    // "the same slot %d twice"
    kPhraseNamedSlotRange,   // "%s is a slot number from 1 to 6, not '%s'"
    kPhrasePackRefused,      // add: "%d quest files, %d empty slot%s, %d can go in; nothing written ..."
    kPhrasePackNothingFits,  // add: "%d quest files, %d empty slot%s, none can go in; nothing written"
    kPhraseNoRoomFor,        // ": no empty slot is left for %s"
    kPhraseSkipHeading,      // the add's question: what is skipped
    kPhraseSkipped,          // after an add --skip: "skipped: %s"
    kPhraseNotQuestFile,     // quests: ": not a quest file (%s)"
    kPhraseUnreadable,       // quests: ": cannot be read (%s)"
    kPhraseSameBytesAs,      // quests: "same bytes as %s"
    kPhraseSameNumberAs,     // quests: "same number as %s, other bytes"
    kPhraseHeadNote,
    kPhraseFolderCannotBeRead, // quests: ": the folder cannot be read (%s)"
    kPhraseNoQuestFiles,       // quests: no .que in what was given
    kPhraseMoveToFull,         // move: "slot %d holds %s; to exchange the two, run: %s"
    kPhraseMoveFromEmpty,      // move: "slot %d is empty (quest number 0); nothing moved"
    kPhraseSwapBothEmpty,      // swap: "slots %d and %d are both empty; nothing swapped"
    kPhraseSwapped,            // "slot %d (%s) <-> slot %d (%s)"
    kPhraseMoved,              // "slot %d (%s) -> slot %d"
    kPhraseEmptyWord,          // what swap says an empty slot holds: "empty"
    kPhraseVersionNotKept,     // ": no version was kept ..."
    kPhraseHistoryAt,          // "history: %s"
    kPhraseNoVersions,
    kPhrasePinnedMark,         // after a pinned version's time
    kPhraseVersionSlot,        // "slot %d: %s now, %s then"
    kPhraseVersionSameSlots,
    kPhraseVersionUnreadable,  // "cannot be read"
    kPhraseHistoryOff,
    kPhraseNoHistoryFolder,
    kPhraseHistoryUnlisted,    // ": the history cannot be read"
    kPhraseNoSuchVersion,      // "there is no version %d: the history holds %d"
    kPhraseVersionPinned,      // "version %d pinned ..."
    kPhraseVersionUnpinned,
    kPhrasePinNotKept,         // "version %d: the pin cannot be changed"
    kPhraseRestoredFromVersion, // "%s restored from version %d (%s)"
    kPhraseRestoreFromClose,   // the end of restore --from's question: "... version %d (%s)?"
    kPhraseDiffSlot,           // "slot %d: %s -> %s"
    kPhraseDiffSame,
    kPhraseDiffSameOtherData,
    kPhraseVersionIdRange,     // "ID is a number from 1, not '%s'"
    kPhrasePinNotBoth,
    kPhraseCount
};

// The language this run speaks (the user's; see platform/user_language.h).
Language RunLanguage(void);

// The phrase in the run's language, as a printf format where it takes values.
const char* Say(Phrase phrase);

// printf into a string of any length.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The English sentence of a core error by its code, with the numbers that the core's sentence (coreSentence, UTF-8,
// the text after "ErrorCode ...") holds put in as that sentence has them; holdingSlot as the error's detail has it.
std::string EnglishErrorSentence(uint32_t code, const char* coreSentence, int holdingSlot);
