// Another program beside Sorvane, for the Wine tests: holds a file open for a while, as a scanner or a sync client
// does, or looks for a file in a loop, as a program waiting for the save does.
//   file_holder hold PATH SHARE MS EVENT   opens PATH (UTF-8) with the sharing flags SHARE, sets the named event
//                                          EVENT once it holds the file, and lets go after MS milliseconds
//   file_holder look PATH STOP             looks for PATH until the file STOP exists; exits with the number of
//                                          looks that found no file (255 when it never looked)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Wide(const char* utf8, wchar_t* wide, int units)
{
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, units) > 0;
}

int main(int argc, char** argv)
{
    wchar_t path[1024];
    if (argc == 6 && strcmp(argv[1], "hold") == 0 && Wide(argv[2], path, 1024)) {
        HANDLE file = CreateFileW(path, GENERIC_READ, (DWORD)strtoul(argv[3], NULL, 0), NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) return 2;
        HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[5]);
        if (!held) return 3;
        SetEvent(held);
        Sleep((DWORD)strtoul(argv[4], NULL, 0));
        CloseHandle(file);
        return 0;
    }
    wchar_t stop[1024];
    if (argc == 4 && strcmp(argv[1], "look") == 0 && Wide(argv[2], path, 1024) && Wide(argv[3], stop, 1024)) {
        long looks = 0, misses = 0;
        while (GetFileAttributesW(stop) == INVALID_FILE_ATTRIBUTES) {
            looks++;
            if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) misses++;
        }
        printf("%ld looks, %ld missed\n", looks, misses);
        return looks == 0 ? 255 : misses > 254 ? 254 : (int)misses;
    }
    fprintf(stderr, "usage: file_holder hold PATH SHARE MS EVENT | look PATH STOP\n");
    return 2;
}
