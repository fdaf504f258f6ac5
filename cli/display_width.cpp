// Terminal column widths of the characters that quest names can hold (the decoder gives the Basic Multilingual
// Plane only), from the East Asian Width property and the common combining marks.
#include "display_width.h"

#include <stdint.h>

struct UnitRange {
    uint16_t first;
    uint16_t last;
};

// Marks drawn over the previous character, and format characters that take no column.
static const UnitRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// East Asian Wide and Fullwidth, with unassigned gaps inside the blocks taken along.
static const UnitRange kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
    {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x303E}, {0x3041, 0x3247}, {0x3250, 0x4DBF}, {0x4E00, 0xA4CF}, {0xA960, 0xA97F},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
};

static int InRanges(uint32_t point, const UnitRange* ranges, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (point >= ranges[i].first && point <= ranges[i].last) return 1;
    return 0;
}

static int CharacterWidth(uint32_t point)
{
    if (InRanges(point, kZeroWidth, sizeof kZeroWidth / sizeof kZeroWidth[0])) return 0;
    if (InRanges(point, kWide, sizeof kWide / sizeof kWide[0])) return 2;
    if (point >= 0x1F300 && point <= 0x1FAFF) return 2;  // pictographs, should such text come along
    if (point >= 0x20000 && point <= 0x3FFFD) return 2;
    return 1;
}

// Length of the sequence that lead byte b starts; 1 for a byte that starts none.
static size_t SequenceLength(unsigned char b)
{
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

int DisplayWidth(const std::string& utf8)
{
    const unsigned char* bytes = (const unsigned char*)utf8.data();
    size_t n = utf8.size();
    int width = 0;
    size_t p = 0;
    while (p < n) {
        size_t length = SequenceLength(bytes[p]);
        if (bytes[p] < 0x80 || length == 1 || p + length > n) {
            width += 1;
            p += 1;
            continue;
        }
        uint32_t point = bytes[p] & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; i++) point = (point << 6) | (bytes[p + i] & 0x3F);
        width += CharacterWidth(point);
        p += length;
    }
    return width;
}
