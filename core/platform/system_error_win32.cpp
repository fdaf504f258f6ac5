// Reasons on Windows. FormatMessage gives the system's text in the user's language, so the common codes come
// from a table of the English texts, others from FormatMessageA asked for English, and the rest by number.
#include "system_error.h"

#include <windows.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "wide_path_win32.h"

// Turns the error state left by a failed file operation into a short English reason. Two records
// are consulted, the thread's last system error and the C runtime's errno, and the system error
// wins when both are set. ClearSystemError therefore has to run before the operation, or an old
// code would be reported in place of a fresh errno. DescribeFileFailure checks for a folder first,
// then looks in the table, then asks EnglishSystemText, and leaves both records as it found them.
struct SystemErrorText {
    DWORD code;
    const char* text;
};

// Texts carry no final period, to match what EnglishSystemText leaves after trimming.
static const SystemErrorText kSystemErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file"},
    {ERROR_ACCESS_DENIED, "Access is denied"},
    {ERROR_INVALID_HANDLE, "The handle is invalid"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified"},
    {ERROR_WRITE_PROTECT, "The media is write protected"},
    {ERROR_NOT_READY, "The device is not ready"},
    {ERROR_CRC, "Data error (cyclic redundancy check)"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device"},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file"},
    {ERROR_HANDLE_DISK_FULL, "The disk is full"},
    {ERROR_NOT_SUPPORTED, "The request is not supported"},
    {ERROR_BAD_NETPATH, "The network path was not found"},
    {ERROR_NETWORK_ACCESS_DENIED, "Network access is denied"},
    {ERROR_BAD_NET_NAME, "The network name cannot be found"},
    {ERROR_FILE_EXISTS, "The file exists"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect"},
    {ERROR_DISK_FULL, "There is not enough space on the disk"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long"},
    {ERROR_DIRECTORY, "The directory name is invalid"},
    {ERROR_USER_MAPPED_FILE, "The requested operation cannot be performed on a file with a user-mapped section open"},
};

void ClearSystemError(void)
{
    SetLastError(NO_ERROR);
    errno = 0;
}

// FormatMessageA's text asked for in US English, without its line end and final period.
static int EnglishSystemText(DWORD code, char* out, size_t size)
{
    // Inserts are ignored because no arguments are passed for placeholders such as %1, which stay
    // in the text as they are.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), out, (DWORD)size, NULL);
    // Zero also covers a text that does not fit in size, so the caller falls back to the number.
    if (length == 0) return 0;
    for (const char* p = out; *p; p++)
        if ((unsigned char)*p >= 0x80) return 0; // not the English text after all
    // "Access is denied.\r\n" goes from 19 characters to 16; a text of nothing but these
    // characters ends at 0 and counts as a failure.
    while (length > 0 &&
           (out[length - 1] == '\r' || out[length - 1] == '\n' || out[length - 1] == ' ' || out[length - 1] == '.'))
        out[--length] = '\0';
    return length > 0;
}

// The reason for the system's code, or for the runtime's error where the system has none.
static void Describe(DWORD code, int error, const char* path, char* out, size_t size)
{
    if (size == 0) return;
    out[0] = '\0';

    wchar_t wide[kWidePathUnits];
    DWORD attributes = path && WidePath(path, wide) ? GetFileAttributesW(wide) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        snprintf(out, size, "a folder, not a file");
    } else if (code != NO_ERROR) {
        const char* text = NULL;
        for (const SystemErrorText& entry : kSystemErrorTexts)
            if (entry.code == code) text = entry.text;
        if (text)
            snprintf(out, size, "%s", text);
        else if (!EnglishSystemText(code, out, size))
            snprintf(out, size, "Windows error %lu", (unsigned long)code);
    } else if (error != 0) {
        // The runtime's own refusals, which set no system error; its texts are English.
        snprintf(out, size, "%s", strerror(error));
    }
}

void DescribeFileFailure(const char* path, char* out, size_t size)
{
    DWORD code = GetLastError();
    int error = errno;
    Describe(code, error, path, out, size);
    SetLastError(code);
    errno = error;
}

void DescribeFileError(int code, const char* path, char* out, size_t size)
{
    DWORD last = GetLastError();
    Describe((DWORD)code, 0, path, out, size);
    SetLastError(last);
}
