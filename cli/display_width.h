// How many terminal columns a text takes: East Asian wide characters two, combining marks none.
#pragma once

#include <string>

// Width of well-formed UTF-8 text; a malformed byte counts as one column.
int DisplayWidth(const std::string& utf8);
