#!/usr/bin/env python3
"""The core's levels include downward only (docs/core.md): ops/ may include save/, write/ and platform/; write/ and
save/ only platform/; platform/ only itself; and the files at core/ itself only platform/ and save/save_layout.h.
No include climbs out of its folder with "..". Usage: core_layers_test.py CORE_DIR"""
import pathlib
import re
import sys

ALLOWED = {
    "ops": {"ops", "save", "write", "platform"},
    "write": {"write", "platform"},
    "save": {"save", "platform"},
    "platform": {"platform"},
    "": {"platform", "save/save_layout.h"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def faults(core):
    found = []
    for path in sorted(core.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        level = path.parent.relative_to(core).as_posix()
        level = "" if level == "." else level
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            where = path.relative_to(core).as_posix()
            if ".." in name.split("/"):
                found.append(f"{where}: includes {name}, out of its folder")
            elif "/" in name and not ({name, name.split("/")[0]} & ALLOWED.get(level, set())):
                found.append(f"{where}: includes {name}, a level it may not")
    return found


def main():
    core = pathlib.Path(sys.argv[1])
    if not (core / "ops").is_dir():
        print(f"{core} is no core folder")
        return 1
    found = faults(core)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
