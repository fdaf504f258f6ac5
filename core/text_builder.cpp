// The one bounded text builder. Its length never passes size - 1, so the text always ends inside its buffer.
#include "text_builder.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

void StartText(TextBuilder* b, char* out, size_t size)
{
    b->text = out;
    b->size = size;
    b->length = 0;
    b->cut = 0;
    if (size > 0) out[0] = '\0';
}

// What is left for parts, the '\0' aside.
static size_t Room(const TextBuilder* b) { return b->size > 0 ? b->size - 1 - b->length : 0; }

static void Put(TextBuilder* b, const char* part, size_t length)
{
    if (length > Room(b)) {
        length = Room(b);
        b->cut = 1;
    }
    if (b->size == 0) return;
    memcpy(b->text + b->length, part, length);
    b->length += length;
    b->text[b->length] = '\0';
}

void AppendText(TextBuilder* b, const char* part) { Put(b, part, strlen(part)); }

void AppendNumber(TextBuilder* b, long long number)
{
    // Digits by hand: the runtimes differ on "%lld", and the most negative number has no positive twin.
    char digits[24];
    size_t at = sizeof digits;
    unsigned long long rest = number < 0 ? 0ull - (unsigned long long)number : (unsigned long long)number;
    do {
        digits[--at] = (char)('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (number < 0) digits[--at] = '-';
    size_t length = sizeof digits - at;
    if (length > Room(b)) {
        b->cut = 1;
        return;
    }
    Put(b, digits + at, length);
}

void AppendFormatted(TextBuilder* b, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char none[1];
    // With no room vsnprintf still tells how long the text would be; it writes into a byte of its own.
    int length = b->size > 0 ? vsnprintf(b->text + b->length, b->size - b->length, format, arguments)
                             : vsnprintf(none, sizeof none, format, arguments);
    va_end(arguments);
    if (length < 0) {
        b->cut = 1;
        if (b->size > 0) b->text[b->length] = '\0';
        return;
    }
    if ((size_t)length > Room(b)) {
        b->cut = 1;
        if (b->size > 0) b->length = b->size - 1;
        return;
    }
    b->length += (size_t)length;
}

int TextWasCut(const TextBuilder* b) { return b->cut; }
