// The one reading of paths; the platform gives only its separators (path_limit_*.cpp) and its link call (the
// table's resolve).
#include "platform/path.h"

#include <string.h>

size_t FolderPartLength(const char* path, const char* separators)
{
    size_t length = 0;
    for (size_t i = 0; path[i]; i++)
        if (strchr(separators, path[i])) length = i + 1;
    return length;
}

const char* EntryOfPath(const char* path, const char* separators) { return path + FolderPartLength(path, separators); }

// Puts the first length bytes of head, a separator when between is not '\0', and tail into out (size bytes);
// 0 with out "" when they do not fit, and nothing written past size.
static int Put(char* out, size_t size, const char* head, size_t length, char between, const char* tail)
{
    size_t middle = between ? 1 : 0, tailLength = strlen(tail);
    if (length + middle + tailLength >= size) {
        if (size > 0) out[0] = '\0';
        return 0;
    }
    memmove(out, head, length);
    if (middle) out[length] = between;
    memmove(out + length + middle, tail, tailLength + 1);
    return 1;
}

int FolderOfPath(const char* path, const char* separators, char* folder, size_t size)
{
    size_t length = FolderPartLength(path, separators);
    if (length == 0) return Put(folder, size, ".", 1, '\0', "");
    // The last separator goes, unless it is a drive's ':' or what it ends is a root or a drive ("/", "C:\\").
    int keep = path[length - 1] == ':' || length == 1 || strchr(separators, path[length - 2]);
    return Put(folder, size, path, keep ? length : length - 1, '\0', "");
}

int JoinPath(const char* folder, const char* name, const char* separators, char* out, size_t size)
{
    size_t length = strlen(folder);
    int ends = length == 0 || FolderPartLength(folder, separators) == length;
    return Put(out, size, folder, length, ends ? '\0' : separators[0], name);
}

int PathBeside(const char* path, const char* name, const char* separators, char* out, size_t size)
{
    return Put(out, size, path, FolderPartLength(path, separators), '\0', name);
}

int ResolvedPath(const StagedWriteCalls* c, const char* path, char* target)
{
    if (c->resolve) return c->resolve(path, target);
    return Put(target, kStagedPathSize, path, strlen(path), '\0', "");
}
