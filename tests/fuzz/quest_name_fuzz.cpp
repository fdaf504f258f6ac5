// Arbitrary bytes as a quest name: the walk must stay inside the name, and the text inside its buffer.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "save/quest_name.h"

#define CHECK(condition) \
    do {                 \
        if (!(condition)) __builtin_trap(); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A zero-terminated copy in a buffer of its own size, so that a read past the terminator hits the sanitizer's
    // red zone; a zero in the input ends the name early.
    char* name = (char*)malloc(size + 1);
    CHECK(name != NULL);
    memcpy(name, data, size);
    name[size] = 0;
    size_t n = strlen(name);

    uint16_t* units = DecodeUtf8Name(name);
    CHECK(units != NULL);
    size_t count = 0;
    while (units[count]) count++;
    CHECK(count <= n);

    char* text = QuestNameToDisplay(name);
    CHECK(text != NULL);
    CHECK(strlen(text) <= 2 * count);  // no unit gives more than two bytes

    // The chained form gives what its two stages give.
    char* direct = EncodeCp932(units);
    CHECK(direct != NULL);
    CHECK(strcmp(text, direct) == 0);

    free(direct);
    free(text);
    free(units);
    free(name);
    return 0;
}
