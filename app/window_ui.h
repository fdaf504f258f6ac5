// The window's QuestUi: common file dialogs and message boxes owned by the given window.
#pragma once

struct QuestUi;

// Fills ui with the Win32 dialogs and boxes, owned by owner (an HWND); the quest file paths start empty.
void InitWin32QuestUi(QuestUi* ui, void* owner);

// Gives 1 when a question box's result (MessageBox's) lets the write or the clear go on: only Yes does.
int QuestionAnsweredYes(int boxResult);
