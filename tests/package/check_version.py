#!/usr/bin/env python3
"""The version that Sorvane.exe carries, in its version block and its About box, is the version given (the
project's, read from res/version.h; or the one in a package's file name).

  check_version.py VERSION SORVANE.EXE
"""
import sys

import pefile

RT_DIALOG = 5


def about_dialog(pe):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_DIALOG:
            continue
        for entry in kind.directory.entries:
            if entry.name is not None and str(entry.name) == "DLGABOUT":
                language = entry.directory.entries[0]
                return pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
    return None


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    version, exe = argv[1], argv[2]
    parts = version.split(".")
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        print("version: '%s' is not MAJOR.MINOR.PATCH" % version)
        return 1
    major, minor, patch = (int(p) for p in parts)
    failures = []

    pe = pefile.PE(exe)
    fixed = pe.VS_FIXEDFILEINFO[0]
    for what, ms, ls in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                         ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        got = (ms >> 16, ms & 0xFFFF, ls >> 16)
        if got != (major, minor, patch):
            failures.append("the version block's %s version is %d.%d.%d" % ((what,) + got))

    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    text = "%d, %d, %d, 0" % (major, minor, patch)
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != text:
            failures.append("the version block's %s is %r, not %r" % (key, strings.get(key), text))

    about = "Sorvane Ver %d.%d%d" % (major, minor, patch)
    dialog = about_dialog(pe)
    if dialog is None:
        failures.append("no About box DLGABOUT")
    elif (about + "\0").encode("utf-16-le") not in dialog:
        failures.append("the About box does not say %r" % about)

    for failure in failures:
        print("version %s:" % version, failure)
    if not failures:
        print("version %s: version block and About box (%s) agree" % (version, about))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
