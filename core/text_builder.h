// Texts put together in a buffer of a known size, never past it: the one way the core and the command line build
// a reason, a question or a report from parts. What does not fit is cut, and the builder says so. Plain C: the
// window's program links the core without the C++ library's strings.
#pragma once

#include <stddef.h>

struct TextBuilder {
    char* text;    // always ends with '\0'
    size_t size;   // bytes of text, the '\0' included
    size_t length; // bytes put so far
    int cut;       // something did not fit, whole or in part
};

// Starts an empty text in out (size bytes). A size of 0 takes nothing and counts every part as cut.
void StartText(TextBuilder* builder, char* out, size_t size);

// Appends part, cut at the end of the room (on a byte: texts here are code page 932 or UTF-8 alike).
void AppendText(TextBuilder* builder, const char* part);

// Appends number in decimal, whole or not at all: a number cut short would read as another.
void AppendNumber(TextBuilder* builder, long long number);

// Appends what printf's format makes of the arguments (the window's texts with their %d and %s), cut at the end
// of the room.
void AppendFormatted(TextBuilder* builder, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Gives 1 when anything appended so far was cut or left out.
int TextWasCut(const TextBuilder* builder);
