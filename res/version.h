// The program's version, read by the version block, the About box and the code.
#pragma once

#define SORVANE_VERSION_MAJOR 1
#define SORVANE_VERSION_MINOR 1
#define SORVANE_VERSION_PATCH 0
#define SORVANE_VERSION_BUILD 0

// The version block's strings and the About box's line.
#define SORVANE_VERSION_TEXT "1, 1, 0, 0"
#define SORVANE_ABOUT_TEXT "Sorvane Ver 1.10"
#define SORVANE_MAKER "Sorvane developers"
#define SORVANE_COPYRIGHT "Copyright (C) Sorvane developers"
