// The texts the program shows are code page 932 bytes, whatever the platform, and the error text's form.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "messages.h"

namespace {

// Written out as code page 932 bytes, so that a build that stored the texts in another encoding fails here.
const char kSaveCannotOpenBytes[] =
    "\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// Only the sentence needs escapes. The code line and the empty line are ASCII, which has the same
// bytes in code page 932.
const char kWrongSizeErrorBytes[] =
    "ErrorCode 0x00000D00\n\n"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x54\x83\x43\x83\x59\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81\x42";
// The %d and %s stay in place because the format itself is compared, before any number or name is
// put in. Neither % nor a line break in the literal can extend the hex escape before it.
const char kWriteQuestionBytes[] =
    "\x83\x4E\x83\x47\x83\x58\x83\x67\x94\xD4\x8D\x86\x81\x46%d\n"
    "\x83\x4E\x83\x47\x83\x58\x83\x67\x96\xBC\x81\x46%s\n\n"
    "\x82\xB1\x82\xCC\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB7\x82\xA9"
    "\x81\x48";

struct TextCase {
    const char* label;
    const char* text;
    const char* bytes;
};

// The sentence for a wrong file size has no row here; its bytes are checked through
// kWrongSizeErrorBytes in the tests below.
const TextCase kTextCases[] = {
    {"save cannot be opened", kSentenceSaveCannotOpen, kSaveCannotOpenBytes},
    {"quest cannot be opened", kSentenceQuestCannotOpen,
     "\x83\x4E\x83\x47\x83\x58\x83\x67\x83\x66\x81\x5B\x83\x5E\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    {"encrypted", kSentenceEncrypted,
     "\x88\xC3\x8D\x86\x89\xBB\x82\xB3\x82\xEA\x82\xBD\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xC9\x82\xCD"
     "\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    {"error occurred", kSentenceErrorOccurred,
     "\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    {"duplicate", kSentenceDuplicateFormat,
     "No.%d\x82\xC6\x83\x4E\x83\x47\x83\x58\x83\x67\x94\xD4\x8D\x86\x82\xAA\x8F\x64\x95\xA1\x82\xB5\x82\xC4\x82\xA2"
     "\x82\xDC\x82\xB7\x81\x42"},
    {"save changed", kSentenceSaveChanged,
     "\x93\xC7\x82\xDD\x8D\x9E\x82\xF1\x82\xBE\x8C\xE3\x82\xC9\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xAA"
     "\x95\xCF\x8D\x58\x82\xB3\x82\xEA\x82\xBD\x82\xCC\x82\xC5\x81\x41\x8D\x58\x90\x56\x82\xC5\x8D\xA1\x82\xCC\x93\xE0"
     "\x97\x65\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"},
    {"write question", kQuestionWriteFormat, kWriteQuestionBytes},
    {"confirm caption", kCaptionConfirm, "\x8A\x6D\x94\x46"},
    {"delete question", kQuestionDeleteFormat, "%s\x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"delete caption", kCaptionDelete, "\x8D\xED\x8F\x9C"},
    {"file open caption", kCaptionFileOpenError, "File Open Error!"},
    {"error caption", kCaptionError, "Error!"},
};

// The std::string makes this a comparison of contents, not of pointers. A failure also prints the
// bytes in hex, as code page 932 text may be unreadable on the console.
TEST(Messages, TextsAreCodePage932)
{
    for (const TextCase& c : kTextCases) EXPECT_EQ(std::string(c.text), c.bytes) << c.label << ": " << Hex(c.text);
}

// The tests compare with literals of their own; those must be code page 932 as well.
TEST(Messages, TestLiteralsAreCodePage932)
{
    // A plain literal passes through the compiler's execution character set, while hex escapes do
    // not. If these two differ, comparisons with Japanese literals in the other tests prove
    // nothing about the encoding.
    EXPECT_EQ(std::string("セーブデータが開けません。"), kSaveCannotOpenBytes);
    EXPECT_EQ(std::string("ErrorCode 0x00000D00\n\nファイルサイズが違います。"), kWrongSizeErrorBytes);
}

// The code is always eight upper-case hex digits, so 0xD00 becomes 00000D00. An empty sentence
// still leaves both line breaks, and 0xABCDEF01 has its top bit set, which must not turn the
// number negative or widen it.
TEST(FormatErrorText, CodeLineEmptyLineSentence)
{
    struct {
        uint32_t code;
        const char* sentence;
        const char* text;
    } cases[] = {
        {0x00000D00, kSentenceWrongSize, kWrongSizeErrorBytes},
        {0x00000A00, "x", "ErrorCode 0x00000A00\n\nx"},
        {0x02000000, "", "ErrorCode 0x02000000\n\n"},
        {0xABCDEF01, "y", "ErrorCode 0xABCDEF01\n\ny"},
    };
    for (const auto& c : cases) {
        char text[kErrorTextSize];
        FormatErrorText(text, sizeof text, c.code, c.sentence);
        EXPECT_STREQ(text, c.text);
    }
}

// A size of 12 leaves room for 11 characters and the zero: "ErrorCode " is 10, and the first 0 of
// "0x" is the eleventh. The array is larger than the size passed on, so a write just past the
// limit hits the 'x' at index 12 and is seen.
TEST(FormatErrorText, CutToFit)
{
    char text[16];
    memset(text, 'x', sizeof text);
    FormatErrorText(text, 12, 0x100, kSentenceSaveCannotOpen);
    EXPECT_STREQ(text, "ErrorCode 0");
    EXPECT_EQ(text[12], 'x');
}

}  // namespace
