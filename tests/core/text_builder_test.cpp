// The bounded text builder: parts put together up to the room and not a byte past it, a cut said, a number whole
// or not at all.
#include <limits.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "text_builder.h"

namespace {

// A buffer with guard bytes after the room the builder is given.
struct Guarded {
    char bytes[64];
    explicit Guarded() { memset(bytes, '#', sizeof bytes); }
    void ExpectUntouchedFrom(size_t from) const
    {
        for (size_t i = from; i < sizeof bytes; i++) ASSERT_EQ(bytes[i], '#') << "byte " << i;
    }
};

TEST(TextBuilderTest, PartsFollowOneAnother)
{
    char out[64];
    TextBuilder text;
    StartText(&text, out, sizeof out);
    EXPECT_STREQ(out, "");
    AppendText(&text, "slot ");
    AppendNumber(&text, 3);
    AppendText(&text, " holds quest ");
    AppendNumber(&text, -1205);
    AppendFormatted(&text, "; %s %d", "and", 42);
    AppendText(&text, "");
    EXPECT_STREQ(out, "slot 3 holds quest -1205; and 42");
    EXPECT_EQ(text.length, strlen(out));
    EXPECT_EQ(TextWasCut(&text), 0);
}

TEST(TextBuilderTest, NumbersAtTheirEnds)
{
    struct Case {
        long long number;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {LLONG_MAX, "9223372036854775807"},
                 {LLONG_MIN, "-9223372036854775808"}};
    for (const Case& c : cases) {
        char out[32];
        TextBuilder text;
        StartText(&text, out, sizeof out);
        AppendNumber(&text, c.number);
        EXPECT_STREQ(out, c.text);
    }
}

// Each way of appending, given one byte less than its part needs, then exactly what it needs: the text ends at
// the room's last byte, the cut is told, and no byte after the room is written.
TEST(TextBuilderTest, CutAtTheBoundAndNeverPast)
{
    struct Case {
        const char* label;
        void (*append)(TextBuilder* text);
        const char* whole; // after "ab"
        const char* cutTo; // in one byte less
    } cases[] = {
        {"text", [](TextBuilder* t) { AppendText(t, "cdef"); }, "abcdef", "abcde"},
        {"formatted", [](TextBuilder* t) { AppendFormatted(t, "%s-%d", "cd", 12); }, "abcd-12", "abcd-1"},
        {"number", [](TextBuilder* t) { AppendNumber(t, 1234); }, "ab1234", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        size_t needed = strlen(c.whole) + 1;
        for (size_t size : {needed, needed - 1}) {
            Guarded buffer;
            TextBuilder text;
            StartText(&text, buffer.bytes, size);
            AppendText(&text, "ab");
            c.append(&text);
            EXPECT_STREQ(buffer.bytes, size == needed ? c.whole : c.cutTo);
            EXPECT_EQ(TextWasCut(&text), size == needed ? 0 : 1);
            buffer.ExpectUntouchedFrom(size);
            // Once full, more parts change nothing but stay told.
            AppendText(&text, "x");
            AppendNumber(&text, 5);
            AppendFormatted(&text, "%d", 6);
            EXPECT_EQ(TextWasCut(&text), 1);
            EXPECT_LE(strlen(buffer.bytes), size - 1);
            buffer.ExpectUntouchedFrom(size);
        }
    }
}

TEST(TextBuilderTest, NoRoomAtAll)
{
    Guarded buffer;
    TextBuilder text;
    StartText(&text, buffer.bytes, 0);
    AppendText(&text, "a");
    AppendNumber(&text, 1);
    AppendFormatted(&text, "%s", "b");
    EXPECT_EQ(TextWasCut(&text), 1);
    buffer.ExpectUntouchedFrom(0);

    StartText(&text, buffer.bytes, 1);
    EXPECT_EQ(TextWasCut(&text), 0);
    AppendText(&text, "");
    EXPECT_EQ(TextWasCut(&text), 0);
    AppendText(&text, "a");
    EXPECT_STREQ(buffer.bytes, "");
    EXPECT_EQ(TextWasCut(&text), 1);
    buffer.ExpectUntouchedFrom(1);
}

// A long text in a large buffer: the cut falls at the last byte of the room whatever the length.
TEST(TextBuilderTest, LongPartsFillTheRoomExactly)
{
    std::string part(5000, 'p');
    char out[1024];
    TextBuilder text;
    StartText(&text, out, sizeof out);
    AppendText(&text, part.c_str());
    EXPECT_EQ(strlen(out), sizeof out - 1);
    EXPECT_EQ(TextWasCut(&text), 1);
    StartText(&text, out, sizeof out);
    AppendFormatted(&text, "%s%s", part.c_str(), "end");
    EXPECT_EQ(strlen(out), sizeof out - 1);
    EXPECT_EQ(TextWasCut(&text), 1);
}

} // namespace
