// The platform's file access on Windows: the exclusive open and the identity of a file under several spellings.
#include <windows.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "platform/file_access.h"
#include "temp_dir.h"

namespace {

class FileAccessWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        path = JoinPath(dir, "file.bin");
        ASSERT_TRUE(WriteFileBytes(path, Bytes(1234, 7)));
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir;
    std::string path;
};

TEST_F(FileAccessWin32Test, ExclusiveOpenGivesTheSize)
{
    ExclusiveFile file;
    ASSERT_EQ(OpenExclusiveFile(path.c_str(), &file), 1);
    EXPECT_EQ(ExclusiveFileSize(&file), 1234u);
    // While it is held nobody else opens the file, not even for reading.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    CloseExclusiveFile(&file);
}

TEST_F(FileAccessWin32Test, ExclusiveOpenFailsWhileAnotherHandleIsOpen)
{
    for (DWORD share : {(DWORD)0, (DWORD)(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
        HANDLE held =
            CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ExclusiveFile file;
        EXPECT_EQ(OpenExclusiveFile(path.c_str(), &file), 0) << "share " << share;
        CloseHandle(held);
    }
    ExclusiveFile file;
    ASSERT_EQ(OpenExclusiveFile(path.c_str(), &file), 1);
    CloseExclusiveFile(&file);
}

TEST_F(FileAccessWin32Test, ExclusiveOpenOfMissingFileOrFolderFails)
{
    ExclusiveFile file;
    EXPECT_EQ(OpenExclusiveFile(JoinPath(dir, "missing.bin").c_str(), &file), 0);
    EXPECT_EQ(OpenExclusiveFile(dir.c_str(), &file), 0);
}

TEST_F(FileAccessWin32Test, SameFileUnderSeveralSpellings)
{
    ASSERT_TRUE(CreateDirectoryA(JoinPath(dir, "sub").c_str(), NULL));
    std::string other = JoinPath(dir, "other.bin");
    ASSERT_TRUE(WriteFileBytes(other, Bytes(1234, 7)));
    std::string missing = JoinPath(dir, "missing.bin");
    struct {
        std::string a;
        std::string b;
        int same;
    } cases[] = {
        {path, path, 1},
        {path, JoinPath(JoinPath(dir, "sub"), "..\\file.bin"), 1},
        {path, dir + "/file.bin", 1},
        {path, dir + "\\.\\FILE.BIN", 1},
        {path, other, 0},
        {path, missing, 0},
        {missing, missing, 0},
        {path, dir, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;
}

// The streams are the runtime's, untranslated: a line feed is written as one byte.
TEST_F(FileAccessWin32Test, StreamsAreUntranslated)
{
    FILE* stream = OpenStream(path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    fputs("a\nb", stream);
    fclose(stream);
    Bytes bytes;
    ASSERT_TRUE(ReadFileBytes(path, &bytes));
    EXPECT_TRUE(bytes == Bytes({'a', '\n', 'b'}));
    EXPECT_EQ(OpenStream(JoinPath(dir, "missing.bin").c_str(), "rb"), nullptr);
}

}  // namespace
