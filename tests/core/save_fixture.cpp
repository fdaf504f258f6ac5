// The fixture's quests.
#include "save_fixture.h"

const uint16_t kFixtureNumbers[kSlotCount] = {1101, 2202, 3303, 4404, 5505, 65535};
const char* const kFixtureNames[kSlotCount] = {
    "abc",
    "\xE3\x82\xAF\xE3\x82\xA8\xE3\x82\xB9\xE3\x83\x88",  // quest in katakana
    "\xEF\xBD\xB1 half-width",
    "\xCE\xB1 alpha",
    "",
    "last slot",
};
