// Code page 932 to UTF-8 through the C library's iconv, the same tables the core's own conversion uses here;
// paths are bytes, printed as they are.
#include "system_text.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <vector>

static const char kReplacement[] = "\xEF\xBF\xBD";

// Without the table only ASCII can be trusted.
static std::string AsciiOnly(const char* text)
{
    std::string out;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        if (*p < 0x80)
            out += (char)*p;
        else
            out += kReplacement;
    }
    return out;
}

std::string Cp932ToUtf8(const char* text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == (iconv_t)-1) return AsciiOnly(text);

    std::string out;
    size_t inLeft = strlen(text);
    char* in = (char*)text;
    // No code page 932 byte takes more than three UTF-8 bytes, so each call makes progress.
    std::vector<char> buffer(3 * inLeft + 4);
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), (size_t)(outPtr - buffer.data()));
        if (result == (size_t)-1 && errno != E2BIG) {
            // An invalid or cut-short sequence: mark it and go on with the next byte.
            out += kReplacement;
            in++;
            inLeft--;
            iconv(cd, NULL, NULL, NULL, NULL);
        }
    }
    iconv_close(cd);
    return out;
}

std::string PathToUtf8(const char* path) { return path; }
