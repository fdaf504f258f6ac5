#!/usr/bin/env python3
"""Installing the page on a Linux desktop as Chromium does, in a scratch home: for the manifest's file_handlers,
Chromium writes a shared-mime-info package (one <mime-type> per accepted type, a *.EXT glob for each extension),
installs it with `xdg-mime install --mode user`, and writes the app's .desktop file listing those types. Then every
.bin must be of the type it was before (the desktop's own; one told by its content may become
application/octet-stream, which the glob names, never a type of Sorvane's), .que may be Sorvane's, and no default is
written (mimeapps.list, defaults.list). The same install with a type of Sorvane's own for .bin is shown to change every
.bin's type, so that the check can fail.

    desktop_test.py MANIFEST
"""
import gzip
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import quoteattr


def chromium_package(handlers):
    """The shared-mime-info package Chromium writes for an app's file handlers."""
    types = []
    for handler in handlers:
        for mime, extensions in handler["accept"].items():
            globs = "".join("<glob pattern=%s/>" % quoteattr("*" + ext) for ext in sorted(extensions))
            types.append("<mime-type type=%s>%s</mime-type>" % (quoteattr(mime), globs))
    return ('<?xml version="1.0"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">'
            + "".join(types) + "</mime-info>\n")


def run(env, *args):
    done = subprocess.run(args, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout.strip()


def defaults_files(home):
    names = ("mimeapps.list", "defaults.list")
    return sorted(str(p.relative_to(home)) for p in Path(home).rglob("*") if p.name.endswith(names))


def install(handlers, files):
    """Each file's type as the desktop says it before and after the install, and the defaults files after."""
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/.local/share", XDG_CONFIG_HOME=home + "/.config",
                   XDG_CURRENT_DESKTOP="GNOME")  # xdg-mime then asks GIO, which reads the user's types
        before = [run(env, "xdg-mime", "query", "filetype", f) for f in files]
        package = Path(home, "chromium-sorvaneapp-Default.xml")
        package.write_text(chromium_package(handlers), encoding="utf-8")
        run(env, "xdg-mime", "install", "--mode", "user", str(package))
        applications = Path(home, ".local/share/applications")
        applications.mkdir(parents=True)
        types = ";".join(mime for handler in handlers for mime in handler["accept"])
        (applications / "chrome-sorvaneapp-Default.desktop").write_text(
            "[Desktop Entry]\nVersion=1.0\nType=Application\nName=Sorvane\n"
            "Exec=chromium --app-id=sorvaneapp %%U\nMimeType=%s;\n" % types, encoding="utf-8")
        after = [run(env, "xdg-mime", "query", "filetype", f) for f in files]
        quest_type = "%s before, %s after" % (before[-1], after[-1])
        return before, after, defaults_files(home), quest_type


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    manifest = json.loads(Path(argv[1]).read_text(encoding="utf-8"))
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        # A save, a firmware image of no known kind, a gzip archive, an empty file, each called .bin; a quest file
        # last.
        files = []
        for name, data in (("save.bin", bytes(0x71000)), ("firmware.bin", bytes(range(256)) * 64),
                           ("archive.bin", gzip.compress(b"sorvane", mtime=0)), ("empty.bin", b""),
                           ("quest.que", bytes(0x6810))):
            Path(folder, name).write_bytes(data)
            files.append(str(Path(folder, name)))
        before, after, defaults, quest_type = install(manifest["file_handlers"], files)
        for f, was, now in zip(files[:-1], before, after):
            # Chromium's *.bin glob outranks what the content says, so a .bin that the desktop told by its content
            # (an archive) is called application/octet-stream, the parent of every type, and never Sorvane's.
            told_by_content = was not in ("application/octet-stream", "text/plain")
            ok = was == now or (told_by_content and now == "application/octet-stream")
            failed += not ok
            mark = "FAIL" if not ok else "ok  " if was == now else "note"
            print("%s %s: %s before, %s after the install" % (mark, Path(f).name, was, now))
        ok = not defaults
        failed += not ok
        print("%s no default written (%s)" % ("ok  " if ok else "FAIL", ", ".join(defaults) or "none"))
        print("     quest.que: %s (a type of its own, which no other program's files have)" % quest_type)
        # The check bites: a type of Sorvane's own for .bin makes every .bin Sorvane's.
        own = [{"action": "./", "accept": {"application/x-sorvane-save": [".bin"]}}]
        _, changed, _, _ = install(own, files)
        ok = changed[0] == "application/x-sorvane-save"
        failed += not ok
        print("%s with a type of its own for .bin, save.bin would be %s" % ("ok  " if ok else "FAIL", changed[0]))
    print("%d failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
