// The user's folders outside Windows: the XDG state folder, and full paths by realpath.
#include "user_folders.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int Fits(char* out, const char* first, const char* second)
{
    int length = snprintf(out, kStagedPathSize, "%s%s", first, second);
    return length > 0 && length < kStagedPathSize;
}

int HistoryRootFolder(char* folder)
{
    folder[0] = '\0';
    const char* chosen = getenv("SORVANE_HISTORY");
    if (chosen && chosen[0]) return strcmp(chosen, "off") == 0 ? 0 : Fits(folder, chosen, "") ? 1 : -1;
    // A relative XDG_STATE_HOME is to be ignored, as the XDG rules say.
    const char* state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return Fits(folder, state, "/sorvane/history") ? 1 : -1;
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return Fits(folder, home, "/.local/state/sorvane/history") ? 1 : -1;
    return -1;
}

int FullPathOf(const char* path, char* full)
{
    char* resolved = realpath(path, NULL);
    if (resolved) {
        int fits = Fits(full, resolved, "");
        free(resolved);
        return fits;
    }
    if (path[0] == '/') return Fits(full, path, "");
    char here[kStagedPathSize];
    if (!getcwd(here, sizeof here)) return 0;
    int length = snprintf(full, kStagedPathSize, "%s/%s", here, path);
    return length > 0 && length < kStagedPathSize;
}
