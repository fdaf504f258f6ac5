// Which results of the window's question box let a write or a clear go on: Yes alone. Escape and the close box
// give IDCANCEL, a box that could not be shown gives 0.
#include <windows.h>

#include <gtest/gtest.h>

#include "window_ui.h"

TEST(QuestionAnswerTest, OnlyYesGoesOn)
{
    const struct {
        const char* what;
        int result;
        int goesOn;
    } cases[] = {
        {"IDYES", IDYES, 1},
        {"IDNO", IDNO, 0},
        {"IDCANCEL (Escape, the close box)", IDCANCEL, 0},
        {"0 (the box could not be shown)", 0, 0},
        {"IDOK", IDOK, 0},
        {"IDABORT", IDABORT, 0},
        {"IDRETRY", IDRETRY, 0},
        {"IDIGNORE", IDIGNORE, 0},
        {"IDCLOSE", IDCLOSE, 0},
        {"IDTRYAGAIN", IDTRYAGAIN, 0},
        {"IDCONTINUE", IDCONTINUE, 0},
        {"IDTIMEOUT", 32000, 0},
        {"-1", -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(QuestionAnsweredYes(c.result), c.goesOn) << c.what;
}
