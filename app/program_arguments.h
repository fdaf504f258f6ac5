// The program's arguments exactly as the user named them.
#pragma once

// Fills *argc and *argv with the arguments from the wide command line, as UTF-8 (the program's own name first),
// in one block kept for the whole run. Gives 1 when done; 0 when the command line cannot be taken, with no
// arguments. An argument with no UTF-8 form (a lone surrogate) becomes empty, which opens no file, rather than a
// look-alike that could name another one.
int TakeProgramArguments(int* argc, char*** argv);
