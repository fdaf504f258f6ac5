// The notice for a Windows that does not give the program code page 932.
#pragma once

// Gives 1 when the process's code page is not 932: the manifest asks for it, but Windows 10 and older take no
// locale name there, and every text of the window would show as "?".
int NeedsCodePageNotice(void);

// Shows, once and before anything else, a box that any Windows can show (the wide form) saying in English and
// Japanese that Sorvane needs the Japanese code page for non-Unicode programs and where to set it; then the
// program goes on. Does nothing where the code page is 932.
void ShowCodePageNoticeWhereNeeded(void);
