// The platform's file calls on Windows: the held open, the facts of an open file, and the identity of a file
// under several spellings.
#include <windows.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "platform/file_access.h"
#include "platform/file_calls.h"
#include "platform/path_limit.h"
#include "platform/wide_path_win32.h"
#include "temp_dir.h"
#include "write/staged_steps.h"
#include "write/staged_write.h"

namespace {

const StagedWriteCalls& calls = kPlatformWriteCalls;

// The size of the file at path as the held open finds it, or -1 when it does not open.
long long HeldSize(const std::string& path)
{
    FileHandle file;
    FileFacts facts;
    int error = 0;
    if (!calls.open(path.c_str(), kOpenToReadHeld, &file, &error)) return -1;
    long long size = calls.facts(file, &facts, &error) ? (long long)facts.size : -1;
    calls.close(file, &error);
    return size;
}

// Up to size bytes of the file at path, read through the table.
Bytes ReadThroughTable(const std::string& path, size_t size)
{
    Bytes bytes(size);
    FileHandle file;
    int error = 0;
    size_t got = 0;
    if (!calls.open(path.c_str(), kOpenToRead, &file, &error)) return Bytes();
    if (!calls.read(file, bytes.data(), size, &got, &error)) got = 0;
    calls.close(file, &error);
    bytes.resize(got);
    return bytes;
}

// Each test starts from a fresh folder that holds just file.bin, 1234 bytes of value 7. Tests that
// list the folder count on nothing else being in it.
class FileAccessWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on an empty or
        // missing path.
        ASSERT_FALSE(dir.empty());
        path = JoinPath(dir, "file.bin");
        ASSERT_TRUE(WriteFileBytes(path, Bytes(1234, 7)));
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir;
    std::string path;
};

TEST_F(FileAccessWin32Test, HeldOpenGivesTheFacts)
{
    FileHandle file;
    FileFacts facts, looked;
    int error = 0;
    ASSERT_EQ(calls.open(path.c_str(), kOpenToReadHeld, &file, &error), 1);
    ASSERT_EQ(calls.facts(file, &facts, &error), 1);
    EXPECT_EQ(facts.kind, kKindRegular);
    EXPECT_EQ(facts.size, 1234u);
    ASSERT_EQ(calls.look(path.c_str(), &looked, &error), 1);
    EXPECT_EQ(SameIdentity(&facts, &looked), 1) << "the look and the open file agree on which file it is";
    // While it is held nobody else opens the file, not even for reading.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    calls.close(file, &error);
}

TEST_F(FileAccessWin32Test, HeldOpenFailsWhileAnotherHandleIsOpen)
{
    for (DWORD share : {(DWORD)0, (DWORD)(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
        HANDLE held =
            CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(HeldSize(path), -1) << "share " << share;
        CloseHandle(held);
    }
    EXPECT_EQ(HeldSize(path), 1234);
}

TEST_F(FileAccessWin32Test, HeldOpenOfMissingFileOrFolderFails)
{
    EXPECT_EQ(HeldSize(JoinPath(dir, "missing.bin")), -1);
    EXPECT_EQ(HeldSize(dir), -1);
}

// A device opens, and its facts say it is one: no read takes it for a save or quest file.
TEST_F(FileAccessWin32Test, ADeviceIsToldApart)
{
    FileHandle file;
    FileFacts facts;
    int error = 0;
    ASSERT_EQ(calls.open("NUL", kOpenToRead, &file, &error), 1) << error;
    ASSERT_EQ(calls.facts(file, &facts, &error), 1) << error;
    EXPECT_EQ(facts.kind, kKindDevice);
    calls.close(file, &error);
}

TEST_F(FileAccessWin32Test, SameFileUnderSeveralSpellings)
{
    ASSERT_TRUE(CreateDirectoryA(JoinPath(dir, "sub").c_str(), NULL));
    std::string other = JoinPath(dir, "other.bin");
    // Same size and same bytes as file.bin: a comparison by content would answer 1 where 0 is
    // expected.
    ASSERT_TRUE(WriteFileBytes(other, Bytes(1234, 7)));
    std::string missing = JoinPath(dir, "missing.bin");
    // The spellings differ by a parent step, a forward slash, a dot step and letter case. Two
    // equal strings that name no file give 0, so comparing the text alone is not enough.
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

// The writes are the system's, untranslated: a line feed is written as one byte, at the offset asked.
TEST_F(FileAccessWin32Test, WritesAreUntranslated)
{
    FileHandle file;
    int error = 0;
    size_t written = 0;
    ASSERT_EQ(calls.open(path.c_str(), kOpenToUpdate, &file, &error), 1);
    EXPECT_EQ(calls.writeAt(file, 1000, "a\nb", 3, &written, &error), 1);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(calls.flush(file, &error), 1);
    EXPECT_EQ(calls.close(file, &error), 1);
    Bytes bytes;
    ASSERT_TRUE(ReadFileBytes(path, &bytes));
    Bytes expected(1234, 7);
    expected[1000] = 'a';
    expected[1001] = '\n';
    expected[1002] = 'b';
    EXPECT_TRUE(bytes == expected);
    EXPECT_EQ(calls.open(JoinPath(dir, "missing.bin").c_str(), kOpenToRead, &file, &error), 0);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

}  // namespace

// Paths are UTF-8 and reach the named file, never the look-alike that a code page would turn the name into.
class WidePathWin32Test : public FileAccessWin32Test {
protected:
    // Strict conversion: malformed UTF-8 is reported instead of being replaced by some other
    // character. The length -1 converts the terminator too, so units can be returned as a string.
    static std::wstring Wide(const std::string& utf8)
    {
        wchar_t units[1024];
        EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, units, 1024), 0) << utf8;
        return units;
    }
    // Goes straight to the wide Win32 calls, not through the file layer under test, so a wrong
    // name in that layer cannot hide in the set-up or the checks.
    static bool WriteWide(const std::string& utf8, const Bytes& bytes)
    {
        HANDLE file = CreateFileW(Wide(utf8).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  NULL);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        BOOL done = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
        CloseHandle(file);
        // A short write counts as a failure even when WriteFile reports success.
        return done && written == bytes.size();
    }
    // A file that cannot be opened gives empty bytes, which never equal the non-empty contents the
    // tests compare with.
    static Bytes ReadWide(const std::string& utf8)
    {
        Bytes bytes;
        HANDLE file = CreateFileW(Wide(utf8).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) return bytes;
        unsigned char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        CloseHandle(file);
        return bytes;
    }
};

TEST_F(WidePathWin32Test, NameThatTheCodePageCannotSpellIsReadAndReplacedBesideItsDecoy)
{
    const std::string named = JoinPath(dir, u8"Crème brûlée.bin");
    const std::string decoy = JoinPath(dir, "Creme brulee.bin");
    const Bytes namedBytes(3000, 0x11), decoyBytes(2000, 0x22), newBytes(1000, 0x33);
    ASSERT_TRUE(WriteWide(named, namedBytes));
    ASSERT_TRUE(WriteWide(decoy, decoyBytes));

    EXPECT_EQ(HeldSize(named), 3000);
    Bytes first = ReadThroughTable(named, 4);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], 0x11);

    EXPECT_EQ(IsSameFile(named.c_str(), decoy.c_str()), 0);
    const std::string upper = JoinPath(dir, u8"CRÈME BRÛLÉE.BIN");
    EXPECT_EQ(IsSameFile(named.c_str(), upper.c_str()), 1);

    FileWriteError error = {0, 0};
    ASSERT_EQ(ReplaceFileWhole(named.c_str(), newBytes.data(), newBytes.size(), 1, &error), 1);
    EXPECT_TRUE(ReadWide(named) == newBytes);
    EXPECT_TRUE(ReadWide(named + ".bak") == namedBytes);
    EXPECT_TRUE(ReadWide(decoy) == decoyBytes) << "the look-alike was written";
    std::vector<std::string> names = ListFolder(dir);
    EXPECT_EQ(names.size(), 4u) << "file.bin, the named file, its backup and the decoy; nothing else";

    // A new file under such a name is made under that name.
    const std::string hangul = JoinPath(dir, u8"사막의 결투.que");
    ASSERT_EQ(ReplaceFileWhole(hangul.c_str(), newBytes.data(), newBytes.size(), 0, &error), 1);
    EXPECT_TRUE(ReadWide(hangul) == newBytes);
    EXPECT_TRUE(ReadWide(decoy) == decoyBytes);
}

TEST_F(WidePathWin32Test, PathThatIsNotUtf8FailsAsAnInvalidName)
{
    // "セーブ.bin" in code page 932: not UTF-8, so no file of any name is reached.
    const std::string cp932 = JoinPath(dir, "\x83\x5A\x81\x5B\x83\x75.bin");
    const Bytes bytes(100, 0x44);
    FileWriteError error = {0, 0};
    EXPECT_EQ(ReplaceFileWhole(cp932.c_str(), bytes.data(), bytes.size(), 1, &error), 0);
    EXPECT_EQ(error.systemError, ERROR_INVALID_NAME);
    FileHandle file;
    int code = 0;
    EXPECT_EQ(calls.open(cp932.c_str(), kOpenToUpdate, &file, &code), 0);
    EXPECT_EQ(code, ERROR_INVALID_NAME);
    code = 0;
    EXPECT_EQ(calls.open(cp932.c_str(), kOpenToReadHeld, &file, &code), 0);
    EXPECT_EQ(code, ERROR_INVALID_NAME);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"file.bin"});
}

// A save path near the limit of the plain form (249 to 259 units) opens, so it must also be written, with its
// backup and its fresh name beside it longer still.
TEST_F(FileAccessWin32Test, PathNearTheLimitIsWrittenWithItsBackup)
{
    for (size_t length : {249u, 255u, 259u}) {
        SCOPED_TRACE(std::to_string(length));
        std::string save = JoinPath(dir, "");
        ASSERT_LT(save.size() + 4, length);
        save += std::string(length - save.size() - 4, 'n') + ".bin";
        ASSERT_EQ(save.size(), length);
        ASSERT_TRUE(WriteFileBytes(save, Bytes(500, 1)));
        ASSERT_EQ(HeldSize(save), 500);
        const Bytes next(600, 2);
        FileWriteError error;
        EXPECT_EQ(ReplaceFileWhole(save.c_str(), next.data(), next.size(), 1, &error), 1) << error.systemError;
        EXPECT_TRUE(ReadThroughTable(save, 1000) == next);
        std::string base = save.substr(dir.size() + 1);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"file.bin", base, base + ".bak"}));
        EXPECT_EQ(IsSameFile(save.c_str(), (save + ".bak").c_str()), 0);
        // The next length's files go in a clean folder.
        wchar_t wide[1024] = L"\\\\?\\";
        MultiByteToWideChar(CP_UTF8, 0, (save + ".bak").c_str(), -1, wide + 4, 1000);
        EXPECT_TRUE(DeleteFileW(wide));
        DeleteFileA(save.c_str());
    }
}

// Wine's wide forms take long paths as they are, Windows' do not: the file layer hands a long full path over in
// the extended-length form, a short one as it is.
TEST(WidePathTest, LongFullPathsGoInTheExtendedLengthForm)
{
    wchar_t wide[kWidePathUnits];
    ASSERT_EQ(WidePath("C:\\saves\\save.bin", wide), 1);
    EXPECT_EQ(std::wstring(wide), L"C:\\saves\\save.bin");

    std::string folder = "C:\\" + std::string(250, 'f');
    // 265 units as typed, but the parent step cancels the long folder and leaves C:\save.bin, so
    // the length that decides is that of the resolved path.
    ASSERT_EQ(WidePath((folder + "\\..\\save.bin").c_str(), wide), 1);
    EXPECT_EQ(std::wstring(wide), L"C:\\" + std::wstring(250, L'f') + L"\\..\\save.bin")
        << "a path whose full form is short stays as it is";
    // 253 units of folder and 9 of name make 262. The slash must become a backslash, because
    // Windows does not normalise a path in the extended-length form.
    ASSERT_EQ(WidePath((folder + "/save.bin").c_str(), wide), 1);
    EXPECT_EQ(std::wstring(wide), L"\\\\?\\C:\\" + std::wstring(250, L'f') + L"\\save.bin");
    // A share path of 265 units: UNC and a backslash after the prefix stand in for its two leading
    // backslashes.
    ASSERT_EQ(WidePath(("\\\\server\\share\\" + std::string(250, 'g')).c_str(), wide), 1);
    EXPECT_EQ(std::wstring(wide), L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'g'));

    // Three units longer than the whole buffer even before the terminator, so the call must fail
    // with a code and not cut the path short.
    std::string tooLong = "C:\\" + std::string(kWidePathUnits, 'x');
    SetLastError(NO_ERROR);
    EXPECT_EQ(WidePath(tooLong.c_str(), wide), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
}

// Windows counts a folder entry in UTF-16 units: a save named with 100 kana (300 bytes in UTF-8) keeps the plain
// names of its backup and lock, and only a name past 255 units is cut, to exactly 255.
TEST(EntryNamesWin32Test, AFolderEntryIsCountedInUtf16Units)
{
    EXPECT_EQ(FolderEntryLength("\xE3\x82\xAF" "a", 4), 2u);
    EXPECT_EQ(FolderEntryLength("\xF0\x9F\x8D\xAE", 4), 2u) << "a character beyond the first plane is two units";
    std::string kana;
    for (int i = 0; i < 250; i++) kana += "\xE3\x82\xAF";
    char name[kStagedPathSize];
    int error = 0;
    const std::string hundred = "C:\\d\\" + kana.substr(0, 300) + ".bin";
    ASSERT_EQ(StagedBackupName(&kPlatformWriteCalls, hundred.c_str(), name, &error), 1);
    EXPECT_EQ(std::string(name), hundred + ".bak");
    // 254 units: ".bak" does not fit, so 234 kana are kept before the mark.
    const std::string longest = "C:\\d\\" + kana + ".bin";
    ASSERT_EQ(StagedBackupName(&kPlatformWriteCalls, longest.c_str(), name, &error), 1);
    const std::string entry = std::string(name).substr(5);
    EXPECT_EQ(entry.substr(0, 3 * 234 + 1), kana.substr(0, 3 * 234) + "~");
    EXPECT_EQ(FolderEntryLength(entry.c_str(), entry.size()), 255u);
    EXPECT_EQ(entry.substr(entry.size() - 4), ".bak");
}
