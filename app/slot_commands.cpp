// The slot buttons run the core's transfers for one slot; after a write or a clear the save file is re-read.
#include "slot_commands.h"

#include "app_state.h"
#include "messages.h"
#include "open_save.h"
#include "ops/quest_transfer.h"
#include "resource.h"

enum SlotButtonKind { kWriteButton, kSaveButton, kDeleteButton };

struct SlotButton {
    WORD id;
    int slot;
    SlotButtonKind kind;
};

static const SlotButton kSlotButtons[] = {
    {IDC_SLOT1_WRITE, 1, kWriteButton}, {IDC_SLOT1_SAVE, 1, kSaveButton}, {IDC_SLOT1_DELETE, 1, kDeleteButton},
    {IDC_SLOT2_WRITE, 2, kWriteButton}, {IDC_SLOT2_SAVE, 2, kSaveButton}, {IDC_SLOT2_DELETE, 2, kDeleteButton},
    {IDC_SLOT3_WRITE, 3, kWriteButton}, {IDC_SLOT3_SAVE, 3, kSaveButton}, {IDC_SLOT3_DELETE, 3, kDeleteButton},
    {IDC_SLOT4_WRITE, 4, kWriteButton}, {IDC_SLOT4_SAVE, 4, kSaveButton}, {IDC_SLOT4_DELETE, 4, kDeleteButton},
    {IDC_SLOT5_WRITE, 5, kWriteButton}, {IDC_SLOT5_SAVE, 5, kSaveButton}, {IDC_SLOT5_DELETE, 5, kDeleteButton},
    {IDC_SLOT6_WRITE, 6, kWriteButton}, {IDC_SLOT6_SAVE, 6, kSaveButton}, {IDC_SLOT6_DELETE, 6, kDeleteButton},
};

// Sent, not posted: the re-read is done before the button's handling returns.
static void RereadSaveFile(HWND window)
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_UPDATE, 0), 0);
}

// The slot is re-read whatever the import gave: a cancelled write still shows the file as it now is.
static BOOL WriteSlot(HWND window, int slot)
{
    if (!g_app.table.loaded) return TRUE;
    ImportQuest(&g_app.ui, &g_app.table, slot);
    RereadSaveFile(window);
    return TRUE;
}

// The core's rule for an empty slot (quest number 0): its 保存 and 削除 do nothing at all.
static BOOL SaveSlot(int slot)
{
    if (!g_app.table.loaded || !SlotHoldsQuest(&g_app.table, slot)) return TRUE;
    ExportQuest(&g_app.ui, &g_app.table, slot);
    return TRUE;
}

static BOOL DeleteSlot(HWND window, int slot)
{
    if (!g_app.table.loaded || !SlotHoldsQuest(&g_app.table, slot)) return TRUE;
    if (!ClearQuestSlot(&g_app.ui, &g_app.table, slot)) return FALSE;
    RereadSaveFile(window);
    return TRUE;
}

BOOL PressSlotButton(HWND window, WORD id)
{
    for (const SlotButton& button : kSlotButtons) {
        if (button.id != id) continue;
        switch (button.kind) {
        case kWriteButton: return WriteSlot(window, button.slot);
        case kSaveButton: return SaveSlot(button.slot);
        case kDeleteButton: return DeleteSlot(window, button.slot);
        }
    }
    return FALSE;
}

// Tests neither `loaded` nor the size: the menu item's state is the only gate, and the buttons' re-reads skip it.
BOOL UpdateSlots(HWND window)
{
    if (!RefreshSlotTable(&g_app.table, g_app.table.savePath)) {
        ReportError(&g_app.ui, kErrorUpdate, kSentenceSaveCannotOpen, kCaptionFileOpenError);
        return FALSE;
    }
    ShowSlotTable(window);
    return TRUE;
}

BOOL ShowMenuState(HWND window)
{
    EnableMenuItem(g_app.menu, IDM_UPDATE, MF_BYCOMMAND | (g_app.table.loaded ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(window);
    return TRUE;
}
