// The window's state for the whole run.
#include "app_state.h"

#include <string.h>

#include "window_ui.h"

AppState g_app;

void InitAppState(HINSTANCE instance)
{
    memset(&g_app, 0, sizeof g_app);
    g_app.instance = instance;
    g_app.initUi = InitWin32QuestUi;
}
