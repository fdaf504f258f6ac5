#!/usr/bin/env python3
"""Writes a copy of a C or C++ source whose narrow string and character literals hold code page 932 bytes.

  cp932_literals.py IN OUT

What g++'s -fexec-charset=CP932 does, for a compiler that knows no execution character set but UTF-8 (clang, as
emscripten): every character outside ASCII in a literal without an encoding prefix becomes octal escapes of its
code page 932 bytes (three digits each, so a digit after it is never taken in). Literals with a prefix (L, u, U,
u8) and comments stay as they are. A character that code page 932 cannot spell is an error, as for g++.
"""
import os
import sys


def escape(ch, where):
    try:
        data = ch.encode("cp932")
    except UnicodeEncodeError:
        sys.exit(f"{where}: {ch!r} has no code page 932 form")
    return "".join(f"\\{byte:03o}" for byte in data)


def convert(text, name):
    out = []
    i = 0
    line = 1
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            line += text.count("\n", i, end)
            i = end
            continue
        if c in "\"'":
            # An encoding prefix or a raw string stands right before the quote, as part of an identifier.
            prefix = ""
            k = i - 1
            while k >= 0 and (text[k].isalnum() or text[k] == "_"):
                prefix = text[k] + prefix
                k -= 1
            if prefix.endswith("R"):
                sys.exit(f"{name}:{line}: raw string literals are not handled")
            narrow = prefix not in ("L", "u", "U", "u8")
            end = i + 1
            while end < n and text[end] != c:
                if text[end] == "\\":
                    end += 1
                elif text[end] == "\n":
                    sys.exit(f"{name}:{line}: literal runs past the end of its line")
                end += 1
            body = text[i + 1:end]
            if narrow:
                body = "".join(escape(ch, f"{name}:{line}") if ord(ch) > 0x7F else ch for ch in body)
            out.append(c + body + c)
            i = end + 1
            continue
        if ord(c) > 0x7F:
            sys.exit(f"{name}:{line}: {c!r} outside a literal or comment")
        if c == "\n":
            line += 1
        out.append(c)
        i += 1
    return "".join(out)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as source:
        text = source.read()
    converted = convert(text, argv[1])
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    # Errors and warnings point at the source, not at the copy.
    with open(argv[2], "w", encoding="utf-8", newline="") as copy:
        copy.write(f'#line 1 "{argv[1]}"\n' + converted)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
