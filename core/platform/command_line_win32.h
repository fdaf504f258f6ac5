// The program's arguments exactly as the user named them, from the C runtime's wide argument vector: its narrow
// one is in the system's code page, whose best-fit spelling turns "Crème brûlée.bin" into "Creme brulee.bin",
// another file.
#pragma once

// Fills *argc and *argv with the arguments of the wide command line, as UTF-8 (the program's own name first),
// in one block kept for the whole run. Gives 1 when done; 0 when the command line cannot be taken, with no
// arguments. An argument with no UTF-8 form (a lone surrogate) becomes empty, which opens no file, rather than a
// look-alike that could name another one.
int TakeWideCommandLine(int* argc, char*** argv);
