#!/usr/bin/env python3
"""Writes a demo save file for trying Sorvane, and demo quest files to write into it.

  make_demo_save.py SAVE [FOLDER]
  make_demo_save.py -h|--help

SAVE becomes a save file of 462,848 bytes with six made-up quests in its slots. Beside it, or in FOLDER (made
when missing), come three quest files of 26,640 bytes, demo-quest-NNNN.que, whose quest numbers no slot of the
demo save holds, so that each can be written into any slot. Each file made is named on stdout. An existing file
of the same name is replaced.

Neither SAVE nor FOLDER may start with "-" (write ./-name for such a name). Everything outside the quest numbers
and names is zero.
"""
import struct
import sys
from pathlib import Path

SAVE_SIZE = 0x71000
SLOT_AREA = 0x40000
SLOT_SIZE = 0x6810
NUMBER_OFFSET = 0x64
NAME_OFFSET = 0x80
NAME_SIZE = 240

# The quests of the demo save, slots 1 to 6.
QUESTS = [
    (1001, "雪山の試練"),
    (1002, "砂漠の夜明け"),
    (2010, "火山の番人"),
    (2024, "森と丘の採取ツアー"),
    (3100, "沼地の狩人"),
    (5050, "古塔の調査"),
]

# The demo quest files: numbers that no slot of the demo save holds.
QUEST_FILES = [
    (4001, "氷海の見回り"),
    (4002, "密林の夜"),
    (4003, "砂原の採掘ツアー"),
]


def quest_file_name(number):
    return "demo-quest-%d.que" % number


def slot_image(number, name):
    slot = bytearray(SLOT_SIZE)
    encoded = name.encode("utf-8")
    assert len(encoded) < NAME_SIZE
    struct.pack_into("<H", slot, NUMBER_OFFSET, number)
    slot[NAME_OFFSET:NAME_OFFSET + len(encoded)] = encoded
    return bytes(slot)


def demo_save():
    data = bytearray(SAVE_SIZE)
    for index, (number, name) in enumerate(QUESTS):
        start = SLOT_AREA + index * SLOT_SIZE
        data[start:start + SLOT_SIZE] = slot_image(number, name)
    return bytes(data)


def say(text):
    # UTF-8 whatever the locale, so that the quest names never stop the script.
    sys.stdout.buffer.write((text + "\n").encode("utf-8"))
    sys.stdout.flush()


def main(argv):
    args = argv[1:]
    if len(args) == 1 and args[0] in ("-h", "--help"):
        print(__doc__)
        return 0
    # A name that starts with "-" is an option that this script does not have, not a file to make.
    options = [a for a in args if a.startswith("-")]
    if options or not 1 <= len(args) <= 2:
        if options:
            print("make_demo_save.py: unknown option %s" % options[0], file=sys.stderr)
        print(__doc__, file=sys.stderr)
        return 2
    save = Path(args[0])
    folder = Path(args[1]) if len(args) == 2 else save.parent
    try:
        save.write_bytes(demo_save())
        say("%s: demo save, quests %s in slots 1 to 6" % (save, ", ".join(str(n) for n, _ in QUESTS)))
        folder.mkdir(parents=True, exist_ok=True)
        for number, name in QUEST_FILES:
            path = folder / quest_file_name(number)
            path.write_bytes(slot_image(number, name))
            say("%s: demo quest %d %s" % (path, number, name))
    except OSError as error:
        print("make_demo_save.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
