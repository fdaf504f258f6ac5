#!/usr/bin/env python3
"""What the READMEs say of the packages, held against the packages as package_test.sh unpacked them: the package
names and sizes of the README's tables, the files it names in them, its links, the Wine prefix paths of both
READMEs, the section that an encrypted save's error line points to, and the tarball's steps run as written.

  readme_facts.py ROOT PACKAGES VERSION ZIP_FOLDER DEB_ROOT TARBALL_TOP
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

failures = []


def fail(message):
    failures.append(message)


def section(text, heading, level="## "):
    """The Markdown section under `heading` up to the next heading of the same or a higher level."""
    match = re.search(r"^%s%s\n(.*?)(?=^#{1,%d} |\Z)" % (re.escape(level), re.escape(heading), len(level) - 1),
                      text, flags=re.M | re.S)
    return match.group(1) if match else None


def text_section(text, heading):
    """A section of the zip's README.txt: a heading underlined with dashes, up to the next such heading."""
    match = re.search(r"^%s\n-+\n(.*?)(?=^[^\n]+\n-+\n|\Z)" % re.escape(heading), text, flags=re.M | re.S)
    return match.group(1) if match else None


def man_section(page, heading):
    """A section of the manual page as man shows it: its heading at the margin, up to the next one."""
    match = re.search(r"^%s\n(.*?)(?=^\S|\Z)" % re.escape(heading), page, flags=re.M | re.S)
    return match.group(1) if match else None


def check_names_and_sizes(readme, packages, names):
    for pattern, actual in ((r"Sorvane-[0-9.]+-win32\.zip", names["zip"]),
                            (r"sorvane-[0-9.]+-Linux-[A-Za-z0-9_]+\.tar\.gz", names["tgz"]),
                            (r"sorvane_[0-9.]+_[a-z0-9]+\.deb", names["deb"]),
                            (r"sorvane-[0-9.]+-web\.zip", names["web"])):
        stated = set(re.findall(pattern, readme))
        if stated != {actual}:
            fail("the README names the package as %s; it is %s" % (sorted(stated), actual))

    table = section(readme, "Making the packages") or ""
    stated_sizes = 0
    for line in table.splitlines():
        row = re.match(r"^\| `([^`]+)` \|(.*)\|$", line)
        if not row:
            continue
        for bound in re.findall(r"under (\d+) KB", row.group(2)):
            stated_sizes += 1
            path = Path(packages) / row.group(1)
            if not path.is_file():
                fail("the README gives a size for %s, which is not a package" % row.group(1))
            elif path.stat().st_size >= int(bound) * 1000:
                fail("%s is %d bytes, not under %s KB as the README says" % (row.group(1), path.stat().st_size, bound))
    if stated_sizes != len(names):
        fail("the README's package table gives %d sizes, not one for each of the %d packages" %
             (stated_sizes, len(names)))
    for guess in re.findall(r"about [0-9.,]+ [KM]i?B", readme):
        fail("the README says '%s', which no test checks" % guess)


def check_files_named(readme, deb_root, top):
    # Paths of the .deb: those under /usr that are Sorvane's own.
    for path in sorted(set(re.findall(r"/usr/[\w./-]*sorvane[\w./-]*", readme))):
        if not (Path(deb_root) / path.lstrip("/")).exists():
            fail("the README names %s, which the .deb does not install" % path)
    # Paths of the tarball: inside its folder, or as the README shows them, `bin/...` and `share/...`.
    folder = Path(top).name
    named = set(re.findall(r"%s/([\w./-]+)" % re.escape(folder), readme))
    named |= set(re.findall(r"`((?:bin|share)/[\w./-]*)`", readme))
    if not named:
        fail("the README names no file of the tarball")
    for path in sorted(named):
        if not (Path(top) / path).exists():
            fail("the README names %s in the tarball, which it does not hold" % path)


def check_links(installed_readme):
    text = installed_readme.read_text(encoding="utf-8")
    for target in re.findall(r"\]\(([^)#][^)]*)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        if not (installed_readme.parent / target).is_file():
            fail("the installed README links %s, which is not installed beside it" % target)


def prefix_words(text):
    """The words of the Wine steps that name a place in the prefix."""
    return re.findall(r'"[^"\n]*drive_c[^"\n]*"|[^\s"]*drive_c[^\s"]*', text)


def check_wine_prefix(where, text):
    words = prefix_words(text)
    if not words:
        fail("%s names no folder in the Wine prefix" % where)
    for word in words:
        for env, want in (({"WINEPREFIX": "/prefix", "HOME": "/home/u"}, "/prefix/drive_c/"),
                          ({"HOME": "/home/u"}, "/home/u/.wine/drive_c/")):
            shown = subprocess.run(["bash", "-c", 'eval "printf %s $1"', "bash", word], env=env,
                                   stdout=subprocess.PIPE, universal_newlines=True).stdout
            if not shown.startswith(want):
                fail("%s: %s is %s with %s, not under %s" % (where, word, shown, env, want))


def check_encrypted_section(program, readme, readme_txt, page_text):
    with tempfile.TemporaryDirectory() as folder:
        save = Path(folder) / "encrypted.bin"
        save.write_bytes(bytes(462864))
        done = subprocess.run([program, "list", str(save)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
    hint = re.search(r'; see "([^"]+)" in the README$', done.stderr.strip())
    if done.returncode != 1 or not hint:
        fail("sorvane list of an encrypted save says: %s" % done.stderr)
        return
    name = hint.group(1)
    steps = ("EncryptSave = False", "[SystemParam]", "memstick/PSP/SYSTEM/ppsspp.ini", "save once",
             "keep a copy of the encrypted save", "save decrypter")
    for where, body in (("README.md", section(readme, name)), ("README.txt", text_section(readme_txt, name)),
                        ("the manual page", man_section(page_text, name.upper()))):
        if body is None:
            fail("%s has no section \"%s\", to which the error line points" % (where, name))
            continue
        flat = " ".join(body.replace("`", "").split())
        for step in steps:
            if step not in flat:
                fail("%s's section \"%s\" does not say '%s'" % (where, name, step))


def check_tarball_steps(readme, packages, tgz, version):
    body = section(readme, "The command line from the tarball", level="### ")
    lines = [line[4:] for line in (body or "").splitlines() if line.startswith("    ")]
    if not lines or not lines[0].startswith("tar "):
        fail("the README's tarball steps do not start with unpacking it: %s" % lines)
        return
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(Path(packages) / tgz, folder)
        script = "set -e\n" + "\n".join(lines) + "\ntype -P sorvane\ncomplete -p sorvane\nsorvane --version\n"
        env = {"PATH": "/usr/bin:/bin", "HOME": folder, "MANPAGER": "cat", "PAGER": "cat", "MANWIDTH": "80",
               "LANG": "C.UTF-8"}
        done = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=folder, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
        program = str(Path(folder) / tgz[:-len(".tar.gz")] / "bin" / "sorvane")
        out = done.stdout.splitlines()
        if done.returncode != 0:
            fail("the README's tarball steps failed (%d): %s" % (done.returncode, done.stderr.strip()))
        elif not (program in out and "sorvane " + version in out and any("sorvane" in l and "complete" in l
                                                                          for l in out)):
            fail("after the README's tarball steps, sorvane is not %s with its completion:\n%s" % (program,
                                                                                                 done.stdout))
        elif "NAME" not in done.stdout:
            fail("the README's man -l line showed no manual page")


def main(argv):
    root, packages, version, zip_folder, deb_root, top = argv[1:7]
    readme = (Path(root) / "README.md").read_text(encoding="utf-8")
    readme_txt = (Path(zip_folder) / "README.txt").read_text(encoding="utf-8-sig").replace("\r\n", "\n")
    names = {kind: next(p.name for p in Path(packages).iterdir() if p.name.endswith(ending))
             for kind, ending in (("zip", "-win32.zip"), ("tgz", ".tar.gz"), ("deb", ".deb"), ("web", "-web.zip"))}
    installed = Path(deb_root) / "usr/share/doc/sorvane/README.md"
    if installed.read_text(encoding="utf-8") != readme:
        fail("the .deb's README.md is not the README")
    page = subprocess.run(["man", "-l", str(Path(deb_root) / "usr/share/man/man1/sorvane.1")],
                          stdout=subprocess.PIPE, universal_newlines=True,
                          env=dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING="", LANG="C.UTF-8")).stdout
    page = re.sub(r".\x08", "", page).replace("\u2010", "-")

    check_names_and_sizes(readme, packages, names)
    check_files_named(readme, deb_root, top)
    check_links(installed)
    check_wine_prefix("README.md", readme)
    check_wine_prefix("README.txt", readme_txt)
    check_encrypted_section(str(Path(deb_root) / "usr/bin/sorvane"), readme, readme_txt, page)
    check_tarball_steps(readme, packages, names["tgz"], version)

    for failure in failures:
        print("package test:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
