// An error's reason in the run's language. The core gives its reasons in English, for the window's log and for
// the English run; a Japanese run says them again in Japanese.
#pragma once

#include <string>

// The reason as the run's language says it: as it is in an English run; in a Japanese one, the core's own forms
// by a table and the system's error texts in the system's Japanese (or the table's, where the system has none).
// A reason that is neither stays as it is.
std::string ReasonInRunLanguage(const std::string& reason);

// The core's own reason forms in Japanese, with the numbers and file names they hold put back in; empty when
// reason is none of them.
std::string JapaneseCoreReason(const std::string& reason);
