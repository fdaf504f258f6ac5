// The system's error texts in Japanese; one implementation per platform.
#pragma once

#include <string>

// The system's code whose English text (as the core's reasons give it) is english, or 0 when none is.
int SystemErrorOfReason(const std::string& english);

// The system's own Japanese text of code, without a final period; from a table of the common codes where the
// system has none; empty when neither has one.
std::string JapaneseSystemError(int code);
