// UTF-8 paths to and from the wide forms: exact both ways, and nothing that is not text gets through.
#include <gtest/gtest.h>

#include <wchar.h>

#include "platform/wide_text_win32.h"

namespace {

TEST(WideTextWin32Test, NamesThatNoCodePageHoldsGoBothWaysUnchanged)
{
    // Accented Latin, the yen sign that code page 932 would make a backslash, Hangul and an emoji (a surrogate pair).
    const char* names[] = {u8"Crème brûlée.bin", u8"¥save.bin", u8"사막의 결투.que", u8"save 😀.bin", u8"セーブ.bin", ""};
    const wchar_t* wide[] = {L"Cr\u00e8me br\u00fbl\u00e9e.bin", L"\u00a5save.bin", L"\uc0ac\ub9c9\uc758 \uacb0\ud22c.que",
                             L"save \xd83d\xde00.bin", L"\u30bb\u30fc\u30d6.bin", L""};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) {
        wchar_t units[64];
        ASSERT_EQ(Utf8ToWide(names[i], units, 64), 1) << names[i];
        EXPECT_EQ(wcscmp(units, wide[i]), 0) << names[i];
        char back[64];
        ASSERT_EQ(WideToUtf8(units, back, sizeof back), 1) << names[i];
        EXPECT_STREQ(back, names[i]);
    }
}

TEST(WideTextWin32Test, RefusesWhatIsNotTextAndWhatDoesNotFit)
{
    wchar_t units[8] = L"stale";
    EXPECT_EQ(Utf8ToWide("bad \xff byte", units, 8), 0);  // not UTF-8 (a code page 932 path, say)
    EXPECT_EQ(units[0], L'\0');
    EXPECT_EQ(Utf8ToWide("\xe3\x82", units, 8), 0);        // a cut sequence
    EXPECT_EQ(Utf8ToWide("123456789", units, 8), 0);       // nine units and the terminator in room for eight
    EXPECT_EQ(Utf8ToWide("1234567", units, 8), 1);

    char bytes[8] = "stale";
    const wchar_t lone[] = {L'a', 0xd800, L'b', 0};
    EXPECT_EQ(WideToUtf8(lone, bytes, sizeof bytes), 0);
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(WideToUtf8(L"\u30bb\u30fc\u30d6", bytes, sizeof bytes), 0);  // nine bytes and the terminator
    EXPECT_EQ(WideToUtf8(L"\u30bb\u30fc", bytes, sizeof bytes), 1);
}

}  // namespace
