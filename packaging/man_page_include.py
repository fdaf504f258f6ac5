#!/usr/bin/env python3
"""Writes the part of the manual page that help2man does not make from `sorvane --help`: one subsection per
command with that command's own --help text, and how to get the unencrypted save from an encrypted one.

  man_page_include.py SORVANE OUT.h2m
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cli_help  # noqa: E402


# How to get the unencrypted save that sorvane needs; the README and the zip's README.txt say the same.
ENCRYPTED_SAVES = [
    "[ENCRYPTED SAVES]",
    ".nh",
    "Encrypted save data (462,864 bytes) is recognised and refused with",
    ".B \\%ErrorCode 0x00000200",
    "and changes nothing: sorvane has no cipher and reads only unencrypted save data (462,848 bytes).",
    "First keep a copy of the encrypted save (its folder under",
    ".IR PSP/SAVEDATA ),",
    "then get the unencrypted save in one of these ways.",
    ".PP",
    "From the emulator PPSSPP, which writes saves encrypted by default:",
    ".IP 1. 4",
    "Close PPSSPP and open",
    ".I memstick/PSP/SYSTEM/ppsspp.ini",
    "in its memory stick folder.",
    "In the section",
    ".BR [SystemParam] ,",
    "set",
    ".br",
    "\\fBEncryptSave\\ =\\ False\\fP",
    ".br",
    "(the default is",
    ".BR True ).",
    "A game's own settings file in the same folder",
    "(\\fI<game ID>_ppsspp.ini\\fP) can hold the setting too: set it there as well.",
    ".IP 2. 4",
    "Start PPSSPP and the game, and save once in the game.",
    "PPSSPP then writes the save unencrypted; it loads both kinds, so the game goes on as before.",
    ".IP 3. 4",
    "Give that save file to sorvane.",
    ".PP",
    "From a PSP: copy the save from the memory stick",
    ".RI ( PSP/SAVEDATA )",
    "to the computer and run a PSP save decrypter on it with the game's key;",
    "give the decrypted file to sorvane.",
    "Before it goes back to the PSP, encrypt it again with the same tool and key.",
    ".hy",
]


def roff_lines(text):
    """Text as it is, in no-fill mode: backslashes and hyphens escaped, no line taken for a request."""
    out = []
    for line in text.splitlines():
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return out


def paragraphs(text):
    return text.strip("\n").split("\n\n")


def without_shared_end(text, top):
    """The text without the closing paragraphs that it shares with the top-level help."""
    own, shared = paragraphs(text), paragraphs(top)
    while len(own) > 1 and shared and own[-1] == shared[-1]:
        own.pop()
        shared.pop()
    return "\n\n".join(own)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, out = argv[1], argv[2]
    top = cli_help.run_help(program)
    names = cli_help.commands(top)
    if not names:
        print("man_page_include: `sorvane --help` lists no commands", file=sys.stderr)
        return 1

    # A command's help may end with the notes of the top-level help; the page shows them once.
    page = ["[COMMANDS]"]
    for name in names:
        text = without_shared_end(cli_help.command_help(program, name), top)
        page += ['.SS "sorvane %s"' % name, ".nf"] + roff_lines(text) + [".fi"]

    page += ENCRYPTED_SAVES
    Path(out).write_text("\n".join(page) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
