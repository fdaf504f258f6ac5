// The eighteen slot buttons, the Update command and the Update menu item's state.
#pragma once

#include <windows.h>

// Runs the write, save or delete button with identifier id, when its guard holds; a press whose guard does not
// hold does nothing and gives TRUE. Gives FALSE for an identifier that is no slot button, and for a delete that
// was answered No or failed.
BOOL PressSlotButton(HWND window, WORD id);

// Re-reads the save file into the slot table and shows it; FALSE after the error box 0x0B00.
BOOL UpdateSlots(HWND window);

// Grays the Update item until a save file has been loaded.
BOOL ShowMenuState(HWND window);
