// Making a save file the current one: the size test, the load, and the refusals, shared by every front end.
#pragma once

struct QuestUi;
struct SlotTable;

// Tests the file at path (exclusive open and size) and loads its six slots into the table. Gives 1 when it became
// the current save file: the table then holds its slots, savePath is path and `loaded` is set. Gives 0 after an
// error box (0x100 cannot be opened or the path does not fit in 259 bytes, 0x200 encrypted, 0x300 wrong size,
// 0x400 cannot be read), with the table exactly as it was. path may be the table's own savePath.
int OpenSaveFile(const QuestUi* ui, SlotTable* table, const char* path);

// As OpenSaveFile, but every display name is left empty, so no code page 932 conversion is set up: for a front
// end that shows names from the raw names.
int OpenSaveFileWithoutDisplayNames(const QuestUi* ui, SlotTable* table, const char* path);
