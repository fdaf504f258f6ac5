// The name an export gives a slot's quest file: the slot, the quest number and the quest's name, so that a folder
// of exported quest files tells a player what each holds.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Gives 1 with out = "<folder><separator>slot<slot>-q<number, five digits>-<name>.que" (no separator after an
// empty folder or one that ends with one; "slot2-q07002-氷海の見回り.que" for an empty folder), the name made safe
// for every file system: the name as stored (UTF-8, zero-terminated) decoded as the window decodes it, a leading
// byte order mark dropped, every character that Windows refuses in a name (< > : " / \ | ? *), every control
// character and every unit that is no character replaced by '_', and trailing dots and spaces trimmed. A name
// that would take the entry past the folder's limit for one entry is cut as the write's own names are
// (MakeEntryName); one that would take the whole path past the path rule (PathWithinLimit) loses characters from
// its end, down to none, when the name part and its '-' are left out: "slot2-q07002.que", as for an empty name.
// Gives 0 with out "" when even that does not fit in size bytes or in the path rule.
int MakeQuestFilePath(const char* folder, int slot, int32_t number, const char* rawName, char* out, size_t size);

// The safe name part alone, as MakeQuestFilePath makes it before any cut (UTF-8, zero-terminated, possibly empty),
// into out (size bytes, cut on a whole character).
void SafeQuestName(const char* rawName, char* out, size_t size);
