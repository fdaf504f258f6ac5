#!/usr/bin/env python3
"""Writes a demo save file for trying Sorvane: 462,848 bytes with six quests in its slots.

  make_demo_save.py OUT
  make_demo_save.py -h|--help

OUT must not start with "-" (write ./-name for such a name).

Everything outside the quest numbers and names is zero. The quests are made up for the demo.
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

QUESTS = [
    (1001, "雪山の試練"),
    (1002, "砂漠の夜明け"),
    (2010, "火山の番人"),
    (2024, "森と丘の採取ツアー"),
    (3100, "沼地の狩人"),
    (5050, "古塔の調査"),
]


def demo_save():
    data = bytearray(SAVE_SIZE)
    for index, (number, name) in enumerate(QUESTS):
        start = SLOT_AREA + index * SLOT_SIZE
        encoded = name.encode("utf-8")
        assert len(encoded) < NAME_SIZE
        struct.pack_into("<H", data, start + NUMBER_OFFSET, number)
        data[start + NAME_OFFSET:start + NAME_OFFSET + len(encoded)] = encoded
    return bytes(data)


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0
    # A name that starts with "-" is an option that this script does not have, not a save file to make.
    if len(argv) != 2 or argv[1].startswith("-"):
        if len(argv) == 2:
            print("make_demo_save.py: unknown option %s" % argv[1], file=sys.stderr)
        print(__doc__, file=sys.stderr)
        return 2
    Path(argv[1]).write_bytes(demo_save())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
