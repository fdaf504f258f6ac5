// The little JSON that `list --json` writes.
#pragma once

#include <string>

// Appends text (well-formed UTF-8) as a JSON string literal: quotes, backslash and controls escaped, the rest as
// UTF-8.
void AppendJsonString(std::string* out, const std::string& text);
