// JSON string literals by hand: the listing is six flat objects, and this keeps its keys in the order the
// command line documents without pulling a JSON library into the program.
#include "json_text.h"

#include <stdio.h>

void AppendJsonString(std::string* out, const std::string& text)
{
    *out += '"';
    for (char c : text) {
        switch (c) {
        case '"': *out += "\\\""; break;
        case '\\': *out += "\\\\"; break;
        case '\b': *out += "\\b"; break;
        case '\f': *out += "\\f"; break;
        case '\n': *out += "\\n"; break;
        case '\r': *out += "\\r"; break;
        case '\t': *out += "\\t"; break;
        default:
            if ((unsigned char)c < 0x20) {
                char escape[8];
                snprintf(escape, sizeof escape, "\\u%04X", (unsigned)(unsigned char)c);
                *out += escape;
            } else {
                *out += c;
            }
        }
    }
    *out += '"';
}
