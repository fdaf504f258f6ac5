// The one read loop of save and quest files, over the table of file calls.
#include "file_read.h"

#include <string.h>

int OpenRegularFile(const StagedWriteCalls* c, const char* path, FileOpening how, FileHandle* file, FileFacts* facts,
                    int* error)
{
    memset(facts, 0, sizeof *facts);
    *error = 0;
    if (!c->open(path, how, file, error)) return 0;
    int ignored = 0;
    if (!c->facts(*file, facts, error) || facts->kind != kKindRegular) {
        c->close(*file, &ignored);
        return 0;
    }
    return 1;
}

int ReadRegularFile(const StagedWriteCalls* c, const char* path, FileOpening how, uint64_t offset, void* buffer,
                    size_t limit, FileRead* read)
{
    memset(read, 0, sizeof *read);
    FileHandle file;
    if (!OpenRegularFile(c, path, how, &file, &read->open, &read->error)) return 0;
    // The size and one byte more, to see that the file has not grown since it was looked at.
    uint64_t there = read->open.size > offset ? read->open.size - offset : 0;
    if (there + 1 < limit) limit = (size_t)(there + 1);
    int done = offset == 0 || c->seek(file, offset, &read->error);
    size_t got = 0;
    while (done && read->got < limit &&
           (done = c->read(file, (unsigned char*)buffer + read->got, limit - read->got, &got, &read->error)) &&
           got > 0)
        read->got += got;
    int ignored = 0;
    c->close(file, &ignored);
    return done;
}

int LookSameFile(const StagedWriteCalls* c, const char* a, const char* b, int* same, int* error)
{
    FileFacts first, second;
    *same = 0;
    if (!c->look(a, &first, error) || !c->look(b, &second, error)) return 0;
    *same = SameIdentity(&first, &second);
    return 1;
}

int IsSameFileWith(const StagedWriteCalls* c, const char* a, const char* b)
{
    int same = 0, error = 0;
    return LookSameFile(c, a, b, &same, &error) && same;
}

const char* DescribeFileKind(FileKind kind)
{
    switch (kind) {
    case kKindNone:
        return "no such file";
    case kKindRegular:
        return "";
    case kKindFolder:
        return "a folder, not a file";
    case kKindFifo:
        return "not a regular file: a FIFO";
    case kKindDevice:
        return "not a regular file: a device";
    case kKindSocket:
        return "not a regular file: a socket";
    case kKindOther:
        break;
    }
    return "not a regular file";
}
