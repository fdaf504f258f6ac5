#!/usr/bin/env python3
"""What the READMEs say of the packages, held against the packages as package_test.sh unpacked them: the package
names of the README's table and the sizes of docs/packages.md's, the files they name, the links of the README and
of the docs it links and the sections they point to, the Wine steps of the README and docs/wine.md against the
zip's README.txt, the glibc that the Linux packages need, the demo files of the packages, the page's browsers
against its policy, the section that an encrypted save's error line points to, the commands at the top and the
presets that the packages are built from, and the tarball's steps (docs/tarball.md) and the first quest's command
lines run as written (on the demo files, with every line they print compared with the README's session, and on a
game's folder). docs/wine.md, docs/tarball.md and docs/page-player.md carry what the README leaves out for a
player, so what they say is held to the same facts.

  readme_facts.py ROOT PACKAGES VERSION ZIP_FOLDER DEB_ROOT TARBALL_TOP WEB_FOLDER
"""
import os
import pty
import re
import select
import shutil
import signal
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


def check_names_and_sizes(readme, packages_doc, player_docs, packages, names):
    """player_docs: name -> text of the docs that carry a player's detail; they need not name every package, but
    one they name is named as it is."""
    for pattern, actual in ((r"Sorvane-[0-9.]+-win32\.zip", names["zip"]),
                            (r"sorvane-[0-9.]+-Linux-[A-Za-z0-9_]+\.tar\.gz", names["tgz"]),
                            (r"sorvane_[0-9.]+_[a-z0-9]+\.deb", names["deb"]),
                            (r"sorvane-[0-9.]+-web\.zip", names["web"])):
        for where, text in (("the README", readme), ("docs/packages.md", packages_doc)):
            stated = set(re.findall(pattern, text))
            if stated != {actual}:
                fail("%s names the package as %s; it is %s" % (where, sorted(stated), actual))
        for where, text in sorted(player_docs.items()):
            stated = set(re.findall(pattern, text))
            if stated - {actual}:
                fail("%s names the package as %s; it is %s" % (where, sorted(stated), actual))

    table = section(packages_doc, "Making the packages", level="# ") or ""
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
                fail("%s is %d bytes, not under %s KB as docs/packages.md says" %
                     (row.group(1), path.stat().st_size, bound))
    if stated_sizes != len(names):
        fail("docs/packages.md's package table gives %d sizes, not one for each of the %d packages" %
             (stated_sizes, len(names)))
    for where, text in [("the README", readme), ("docs/packages.md", packages_doc)] + sorted(player_docs.items()):
        for guess in re.findall(r"about [0-9.,]+ [KM]i?B", text):
            fail("%s says '%s', which no test checks" % (where, guess))


def check_files_named(where, readme, deb_root, top):
    # Paths of the .deb: those under /usr that are Sorvane's own.
    for path in sorted(set(re.findall(r"/usr/[\w./-]*sorvane[\w./-]*", readme))):
        if not (Path(deb_root) / path.lstrip("/")).exists():
            fail("%s names %s, which the .deb does not install" % (where, path))
    # Paths of the tarball: inside its folder, or as the README shows them, `bin/...` and `share/...`.
    folder = Path(top).name
    named = set(re.findall(r"%s/([\w./-]+)" % re.escape(folder), readme))
    named |= set(re.findall(r"`((?:bin|share)/[\w./-]*)`", readme))
    if not named:
        fail("%s names no file of the tarball" % where)
    for path in sorted(named):
        if not (Path(top) / path).exists():
            fail("%s names %s in the tarball, which it does not hold" % (where, path))


def heading_anchors(text):
    """The anchors that a Markdown viewer gives the headings: lower case, spaces as dashes, no punctuation."""
    anchors = set()
    in_code = False
    for line in text.splitlines():
        if line.startswith("```"):
            in_code = not in_code
        heading = None if in_code else re.match(r"^#{1,6} (.*)$", line)
        if not heading:
            continue
        anchor = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        name, n = anchor, 1
        while name in anchors:
            name, n = "%s-%d" % (anchor, n), n + 1
        anchors.add(name)
    return anchors


def check_links(installed_readme):
    """The installed README's links, and those of the docs it links, reach installed files and their headings."""
    seen = set()
    pending = [installed_readme]
    while pending:
        page = pending.pop()
        if page in seen:
            continue
        seen.add(page)
        text = page.read_text(encoding="utf-8")
        name = "the installed " + page.name
        for target, anchor in re.findall(r"\]\(([^)#][^)#]*)(?:#([^)]*))?\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            linked = (page.parent / target).resolve()
            if not linked.is_file():
                fail("%s links %s, which is not installed beside it" % (name, target))
            elif linked.suffix == ".md":
                if anchor and anchor not in heading_anchors(linked.read_text(encoding="utf-8")):
                    fail("%s links %s#%s, which no heading of it is" % (name, target, anchor))
                pending.append(linked)
        if page != installed_readme:
            check_anchors(text, name)


def check_anchors(text, name="the README"):
    anchors = heading_anchors(text)
    for anchor in re.findall(r"\]\(#([^)]*)\)", text):
        if anchor not in anchors:
            fail("%s links #%s, which no heading of it is" % (name, anchor))
    # Where the packages come from: a sentence that names releases also gives a link that works.
    for paragraph in re.split(r"\n\s*\n", text):
        # A link within the README, to a page of its docs (whose links check_links follows), or to the web.
        if re.search(r"\breleases?\b", paragraph) and not re.search(r"\]\((#[^)]+|[\w/-]+\.md(#[^)]*)?|[a-z]+://[^)]+)\)",
                                                                   paragraph):
            fail("the README speaks of releases without a link: %s" % " ".join(paragraph.split())[:120])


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


def indented(body):
    return [line.strip() for line in (body or "").splitlines() if line.startswith("    ") and line.strip()]


def check_wine_steps(readme, wine_doc, readme_txt):
    """The zip's read-me gives the Wine steps of README.md and of docs/wine.md, which holds the prefix's settings,
    and none of them asks for a Japanese locale."""
    body = section(readme, "The window on Linux, through Wine", level="### ") or ""
    steps = indented(body)
    doc_steps = indented(section(wine_doc, "The window on Linux, through Wine", level="# "))
    txt = text_section(readme_txt, "On Linux, through Wine")
    if not steps or not doc_steps or txt is None:
        fail("the Wine steps are missing: %d in README.md, %d in docs/wine.md, README.txt's section %s" %
             (len(steps), len(doc_steps), "missing" if txt is None else "present"))
        return
    txt_lines = {line.strip() for line in txt.splitlines()}
    for where, lines in (("README.md", steps), ("docs/wine.md", doc_steps)):
        for step in lines:
            if step not in txt_lines:
                fail("README.txt's Wine steps lack %s's line: %s" % (where, step))
    for where, body in (("README.md", "\n".join(steps)), ("docs/wine.md", "\n".join(doc_steps)), ("README.txt", txt)):
        for needless in ("LANG=ja_JP", "locale-gen", "locales", "ja_JP.UTF-8"):
            if needless in body:
                fail("%s's Wine steps ask for %s, which Wine does not need" % (where, needless))


# The README's sections that leave a player's detail to a doc, and the doc.
POINTERS = (("### ", "The window on Linux, through Wine", "docs/wine.md"),
            ("### ", "The command line", "docs/tarball.md"),
            ("### ", "The page in a browser", "docs/page-player.md"))


def check_pointers(readme):
    for level, heading, doc in POINTERS:
        body = section(readme, heading, level=level)
        if body is None or "](%s)" % doc not in body:
            fail("the README's section \"%s\" does not link %s, which holds what it leaves out" % (heading, doc))
    table = next((l for l in readme.splitlines() if l.startswith("| the command line on another Linux")), "")
    if "](docs/tarball.md)" not in table:
        fail("the README's row for the tarball does not link docs/tarball.md")


def glibc_needed(program):
    """The newest GLIBC_ symbol version that the program asks for."""
    out = subprocess.run(["objdump", "-T", program], stdout=subprocess.PIPE, universal_newlines=True).stdout
    versions = {tuple(int(p) for p in v.split(".")) for v in re.findall(r"GLIBC_([0-9.]+[0-9])", out)}
    return ".".join(str(p) for p in max(versions)) if versions else None


def check_glibc(readme, deb_path, top):
    depends = subprocess.run(["dpkg-deb", "-f", deb_path, "Depends"], stdout=subprocess.PIPE,
                             universal_newlines=True).stdout
    declared = re.search(r"libc6 \(>= ([0-9.]+)\)", depends)
    needed = glibc_needed(str(Path(top) / "bin" / "sorvane"))
    if not declared or not needed:
        fail("no glibc version found: Depends '%s', the tarball's program %s" % (depends.strip(), needed))
        return
    if declared.group(1) != needed:
        fail("the .deb depends on libc6 (>= %s), but its program needs glibc %s" % (declared.group(1), needed))
    stated = set(re.findall(r"glibc ([0-9]+\.[0-9]+)", readme)) | set(re.findall(r"libc6 \(>= ([0-9.]+)\)", readme))
    if stated != {needed}:
        fail("the README says the Linux packages need glibc %s; they need %s" % (sorted(stated), needed))
    for row in ("the command line on Debian or Ubuntu", "the command line on another Linux"):
        line = next((l for l in readme.splitlines() if l.startswith("| " + row)), "")
        if "glibc %s or later" % needed not in line:
            fail("the README's row '%s' does not say glibc %s or later" % (row, needed))


def check_demo_files(readme, readme_txt, web_readme, zip_folder, web_folder, deb_root, top):
    """Every demo file that a read-me names is in the zips' demo/ folders, all four packages hold the same ones,
    and the README says where the .deb and the tarball keep them."""
    zips = {"the zip": Path(zip_folder) / "demo", "the web zip": Path(web_folder) / "demo",
            "the .deb": Path(deb_root) / "usr/share/doc/sorvane/examples",
            "the tarball": Path(top) / "share/doc/sorvane/examples"}
    held = {where: sorted(p.name for p in folder.iterdir()) if folder.is_dir() else [] for where, folder in zips.items()}
    if not held["the zip"] or any(files != held["the zip"] for files in held.values()):
        fail("the packages' demo folders hold %s" % held)
    for folder in ("`/usr/share/doc/sorvane/examples/`", "`share/doc/sorvane/examples/`"):
        if folder not in readme:
            fail("the README does not say that the demo files are in %s" % folder)
    named = set(re.findall(r"demo-(?:save\.bin|quest-\d+\.que)", readme + readme_txt + web_readme))
    for first, last in re.findall(r"demo-quest-(\d+)\.que` to\s+`demo-quest-(\d+)\.que", readme):
        named |= {"demo-quest-%d.que" % n for n in range(int(first), int(last) + 1)}
    if not named:
        fail("no read-me names a demo file")
    for name in sorted(named):
        if name not in held["the zip"]:
            fail("a read-me names %s, which the zips' demo folder does not hold" % name)
    if named and named != set(held["the zip"]):
        fail("the README names the demo files %s; the zips hold %s" % (sorted(named), held["the zip"]))
    for where, text, sep in (("README.txt", readme_txt, "\\"), ("the web zip's README.txt", web_readme, "/")):
        if "demo%sdemo-save.bin" % sep not in text:
            fail("%s does not say where the demo save is (demo%sdemo-save.bin)" % (where, sep))


FIRST_SCREEN = 25


def check_top_and_presets(root, readme, packages_doc):
    """The top: first where a player gets Sorvane, then, on the first screen, the commands for working from the
    sources, as many as it says, among them the one that runs the program and the one that runs every test; and
    the presets that docs/packages.md says package.sh builds."""
    top = readme.split("\n## ", 1)[0]
    lines = top.splitlines()
    commands = [l for l in lines if l.startswith("    bash ")]
    words = {1: "one command does", 2: "two commands do", 3: "three commands do", 4: "four commands do"}
    said = re.search(r"^To work on Sorvane from its sources\b[^\n]*?, (\w+ commands? do(?:es)?) everything", top,
                     flags=re.M)
    if not said or said.group(1) != words.get(len(commands)):
        fail("the README's top shows %d commands and says '%s'" % (len(commands), said and said.group(0)))
    first = lines.index(commands[0]) if commands else len(lines)
    if "](#download)" not in "\n".join(lines[:first]):
        fail("the README's first lines, before the commands, do not point to its Download section")
    late = [l.strip() for n, l in enumerate(lines) if l in commands and n >= FIRST_SCREEN]
    if late:
        fail("the README's commands %s are not on its first screen (the first %d lines)" % (late, FIRST_SCREEN))
    for wanted in ("bash scripts/run.sh [SAVE.bin]", "bash scripts/test.sh"):
        if not any(l.strip().startswith(wanted + " ") or l.strip() == wanted for l in commands):
            fail("the README's top does not show %s" % wanted)
    script = (Path(root) / "scripts" / "package.sh").read_text(encoding="utf-8")
    loop = re.search(r"^for preset in ([\w ]+); do", script, flags=re.M)
    built = loop.group(1).split() if loop else []
    body = section(packages_doc, "Making the packages", level="# ") or ""
    named = re.search(r"builds the ((?:`\w+`(?:, | and )?)+) presets", body)
    stated = re.findall(r"`(\w+)`", named.group(1)) if named else []
    if not built or sorted(stated) != sorted(built):
        fail("docs/packages.md says package.sh builds the presets %s; it builds %s" % (stated, built))


def check_screenshot(root, readme):
    """The screenshot is said to be what run.sh shows under Wine without a window manager, with Wine's caption."""
    after = readme.split("](docs/screenshot.png)", 1)
    paragraph = re.split(r"\n\s*\n", after[1].strip(), maxsplit=1)[0] if len(after) == 2 else ""
    flat = " ".join(paragraph.split())
    for piece in ("`scripts/run.sh`", "without a window manager", "Wine's own"):
        if piece not in flat:
            fail("the README's words under the screenshot do not say %s: %s" % (piece, flat))
    run = (Path(root) / "scripts" / "run.sh").read_text(encoding="utf-8")
    if "import -window" not in run or "Xvfb" not in run:
        fail("scripts/run.sh no longer takes the screenshot on its own Xvfb")


def check_sizes(where, readme):
    """The sizes in bytes that the README gives are those of the save, encrypted save and quest files."""
    known = {"462,848", "462,864", "26,640"}
    for size in sorted(set(re.findall(r"\b(\d{1,3}(?:,\d{3})+) bytes", readme))):
        if size not in known and not re.search(r"\(%s bytes when last measured" % size, readme):
            fail("%s gives a size of %s bytes, which is no file size of the game" % (where, size))


def answer_on_terminal(command, cwd, env, answer):
    """Runs a command on a pseudo-terminal, answers each of its questions, and gives its status, output and the
    number of questions answered."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-c", command], env)
    output = b""
    answered = 0
    while True:
        # A command that waits for what never comes is ended, and fails.
        if not select.select([fd], [], [], 60)[0]:
            os.kill(pid, signal.SIGKILL)
            output += b"\n(no output for 60 seconds: ended)"
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        while output.count(b"[y/N]") > answered:
            os.write(fd, answer)
            answered += 1
    status = os.waitpid(pid, 0)[1]
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output.decode("utf-8", "replace"), answered


SLOT_AREA, SLOT_SIZE, NUMBER_OFFSET = 0x40000, 0x6810, 0x64


def slot_bytes(save, slot):
    start = SLOT_AREA + (slot - 1) * SLOT_SIZE
    return save[start:start + SLOT_SIZE]


def slot_number(save, slot):
    return int.from_bytes(slot_bytes(save, slot)[NUMBER_OFFSET:NUMBER_OFFSET + 2], "little")


def expect_slots(where, save, want):
    """want: slot -> the slot's bytes, or 0 for an empty slot (quest number 0)."""
    for slot, image in sorted(want.items()):
        if image == 0:
            if slot_number(save, slot) != 0:
                fail("%s: slot %d holds quest %d, not none" % (where, slot, slot_number(save, slot)))
        elif slot_bytes(save, slot) != image:
            want = int.from_bytes(image[NUMBER_OFFSET:NUMBER_OFFSET + 2], "little")
            fail("%s: slot %d is not quest %d as it should be (its number is %d)" %
                 (where, slot, want, slot_number(save, slot)))


def run_lines(what, lines, folder, deb_root, replace=()):
    """The README's lines as one script on a pseudo-terminal, with the .deb's sorvane first on the PATH; every
    question answered y. Gives the output, or None after a failure."""
    script = "\n".join(lines)
    for old, new in replace:
        script = script.replace(old, new)
    # The README shows the English session: LANG=C.UTF-8 and no other locale variable (under ja_JP.UTF-8 every line
    # would be Japanese).
    env = {"PATH": "%s:/usr/bin:/bin" % (Path(deb_root) / "usr" / "bin"), "HOME": folder, "LANG": "C.UTF-8"}
    commands = sorted(set(re.findall(r"^\s*sorvane (\w+)", script, flags=re.M)))
    for command in commands:
        known = subprocess.run([str(Path(deb_root) / "usr/bin/sorvane"), "help", command], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, universal_newlines=True)
        if known.returncode != 0:
            fail("%s: `sorvane %s` is no command of the .deb's sorvane: %s" % (what, command, known.stderr.strip()))
            return None
    status, output, answered = answer_on_terminal("set -e\n" + script, folder, env, b"y\n")
    if status != 0:
        fail("%s failed (%d) after %d answers:\n%s" % (what, status, answered, output))
        return None
    return output


def check_demo_lines(root, readme, deb_root):
    """The first quest on the demo files, a session shown with its prompts: its commands run as written on the
    .deb's examples, every question answered y, print exactly the lines shown; then the save and its .bak are what
    the session's clear, add and restore make of the demo save."""
    body = section(readme, "Try it on the demo files", level="### ") or ""
    block = re.search(r"^```\n(.*?)^```$", body, flags=re.M | re.S)
    shown = block.group(1).splitlines() if block else []
    commands = [line[2:] for line in shown if line.startswith("$ ")]
    script = "\n".join(commands)
    examples = "/usr/share/doc/sorvane/examples"
    adds = re.findall(r"^sorvane add ([\w.-]+) (.*)$", script, flags=re.M)
    if examples not in script or len(adds) != 1 or "sorvane restore %s" % adds[0][0] not in script:
        fail("the first quest on the demo files does not add from %s and restore after it: %s" % (examples, commands))
        return
    name, files = adds[0][0], adds[0][1].split()
    sys.path.insert(0, str(Path(root) / "scripts"))
    import make_demo_save
    with tempfile.TemporaryDirectory() as folder:
        installed = str(Path(deb_root) / examples.lstrip("/"))
        output = run_lines("the first quest on the demo files", commands, folder, deb_root, ((examples, installed),))
        if output is None:
            return
        printed = output.replace("\r\n", "\n").replace(installed, examples).splitlines()
        want = [line for line in shown if not line.startswith("$ ")]
        if printed != want:
            fail("the first quest on the demo files prints:\n%s\ninstead of what the README shows:\n%s" %
                 ("\n".join(printed), "\n".join(want)))
        # What the lines should leave: the cleared slots empty, the added files in them in slot order, and each
        # restore swapping the save and the backup of the add.
        cleared = [int(n) for n in re.findall(r"^sorvane clear %s (\d)" % re.escape(name), script, flags=re.M)]
        quests = {make_demo_save.quest_file_name(n): make_demo_save.slot_image(n, quest)
                  for n, quest in make_demo_save.QUEST_FILES}
        if not cleared or any(f not in quests for f in files) or len(files) > len(cleared):
            fail("the first quest on the demo files clears slots %s and adds %s" % (cleared, files))
            return
        demo = make_demo_save.demo_save()
        before = {slot: slot_bytes(demo, slot) for slot in range(1, 7)}
        for slot in cleared:
            before[slot] = 0
        after = dict(before)
        for slot, quest in zip(sorted(cleared), files):
            after[slot] = quests[quest]
        restores = script.count("sorvane restore %s" % name)
        save, backup = (after, before) if restores % 2 == 0 else (before, after)
        expect_slots("the demo's %s after the first quest's lines" % name, (Path(folder) / name).read_bytes(), save)
        expect_slots("the demo's %s.bak after the first quest's lines" % name,
                     (Path(folder) / (name + ".bak")).read_bytes(), backup)


def check_first_quest_lines(root, readme, deb_root):
    """The first quest's command lines for a game's folder, run as written on a memory stick folder whose save has
    empty slots 2 and 4: the copy is made, and the two quest files go into slots 2 and 4."""
    body = section(readme, "With the command line", level="### ")
    lines = [line[4:] for line in (body or "").splitlines() if line.startswith("    ")]
    if len(lines) != 3 or not lines[0].startswith("cp -r "):
        fail("the first quest's command line is not a copy and two commands: %s" % lines)
        return
    sys.path.insert(0, str(Path(root) / "scripts"))
    import make_demo_save
    with tempfile.TemporaryDirectory() as folder:
        game = Path(folder) / "memstick" / "PSP" / "SAVEDATA" / "GAME"
        game.mkdir(parents=True)
        save = bytearray(make_demo_save.demo_save())
        for slot in (2, 4):
            start = SLOT_AREA + (slot - 1) * SLOT_SIZE
            save[start:start + SLOT_SIZE] = bytes(SLOT_SIZE)
        (game / "SAVE").write_bytes(save)
        named = re.findall(r"\b[\w-]+\.que\b", lines[2])
        if len(named) != 2:
            fail("the first quest's last line does not add two quest files: %s" % lines[2])
            return
        images = [make_demo_save.slot_image(n, name) for n, name in make_demo_save.QUEST_FILES[:2]]
        for name, image in zip(named, images):
            (Path(folder) / name).write_bytes(image)
        output = run_lines("the first quest's command lines", lines, folder, deb_root)
        if output is None:
            return
        copied = Path(folder) / "GAME-copy" / "SAVE"
        if not copied.is_file() or copied.read_bytes() != bytes(save):
            fail("the first quest's first line did not copy the game's folder")
        want = {slot: slot_bytes(save, slot) for slot in range(1, 7)}
        want.update({2: images[0], 4: images[1]})
        expect_slots("the game's save after the first quest's command lines", (game / "SAVE").read_bytes(), want)
        for n, name in make_demo_save.QUEST_FILES[:2]:
            if name not in output:
                fail("the first quest's command lines never showed the quest %s:\n%s" % (name, output))


def check_page_policy(readme, page_player, web_readme, web_folder):
    """The browsers that the READMEs name for the page are those of the policy that the web zip's page has: it
    compiles its WebAssembly through 'wasm-unsafe-eval' (Chrome 97, Firefox 102, Safari 16) and allows no eval."""
    page = (Path(web_folder) / "index.html").read_text(encoding="utf-8")
    policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page)
    scripts = re.search(r"script-src ([^;]*)", policy.group(1)) if policy else None
    sources = scripts.group(1).split() if scripts else []
    if "'wasm-unsafe-eval'" not in sources or "'unsafe-eval'" in sources:
        fail("the web zip's page allows scripts from %s, not 'wasm-unsafe-eval' without 'unsafe-eval'" % sources)
    for where, text in (("the README", section(readme, "The page in a browser", level="### ") or ""),
                        ("docs/page-player.md", section(page_player, "Opening it") or ""),
                        ("the web zip's README.txt", web_readme)):
        flat = " ".join(text.split())
        if "Edge 97, Firefox 102, Safari 16 or later" not in flat or "'wasm-unsafe-eval'" not in flat:
            fail("%s does not name the page's browsers (Chrome and Edge 97, Firefox 102, Safari 16) and "
                 "'wasm-unsafe-eval'" % where)


def check_encrypted_section(program, readme, readme_txt, page_text):
    with tempfile.TemporaryDirectory() as folder:
        save = Path(folder) / "encrypted.bin"
        save.write_bytes(bytes(462864))
        done = subprocess.run([program, "list", str(save)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
    hint = re.search(r'; see "([^"]+)" in the README(?: or the section ([A-Z ]+) of \'man sorvane\')?$',
                     done.stderr.strip())
    if done.returncode != 1 or not hint:
        fail("sorvane list of an encrypted save says: %s" % done.stderr)
        return
    name = hint.group(1)
    if hint.group(2) and hint.group(2) != name.upper():
        fail("the error line points to the README's \"%s\" but to the manual page's %s" % (name, hint.group(2)))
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


# In a shell: where sorvane is, its completion, its version, and what Tab offers after "sorvane l".
SHOW_SORVANE = r'''
type -P sorvane
complete -p sorvane
sorvane --version
registered=$(complete -p sorvane)
function=${registered##*-F }
function=${function%% *}
COMP_WORDS=(sorvane l)
COMP_CWORD=1
COMP_LINE="sorvane l"
COMP_POINT=${#COMP_LINE}
"$function" sorvane l sorvane
printf 'offered: %s\n' "${COMPREPLY[@]}"
'''


def check_tarball_steps(tarball_doc, packages, tgz, version):
    """docs/tarball.md's steps, to which the README points for the tarball's PATH, manual page and completion."""
    body = section(tarball_doc, "The command line from the tarball", level="# ")
    blocks = re.findall(r"((?:^    .*\n?)+)", body or "", flags=re.M)
    lines = [line[4:] for line in blocks[0].splitlines()] if blocks else []
    if not lines or not lines[0].startswith("tar "):
        fail("the tarball steps (docs/tarball.md) do not start with unpacking it: %s" % lines)
        return
    keep = [line[4:] for line in blocks[1].splitlines()] if len(blocks) > 1 else []
    if not any("~/.bashrc" in line for line in keep):
        fail("the tarball steps (docs/tarball.md) give no lines for ~/.bashrc: %s" % keep)
    with tempfile.TemporaryDirectory() as top:
        # A folder whose name has a space, as a user's may.
        folder = Path(top) / "my tools"
        home = Path(top) / "home"
        folder.mkdir()
        home.mkdir()
        shutil.copy(Path(packages) / tgz, folder)
        script = "set -e\n" + "\n".join(lines + keep) + "\n" + SHOW_SORVANE
        env = {"PATH": "/usr/bin:/bin", "HOME": str(home), "MANPAGER": "cat", "PAGER": "cat", "MANWIDTH": "80",
               "LANG": "C.UTF-8"}
        done = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=str(folder), env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
        program = str(folder / tgz[:-len(".tar.gz")] / "bin" / "sorvane")
        out = done.stdout.splitlines()
        if done.returncode != 0:
            fail("the tarball steps failed (%d): %s" % (done.returncode, done.stderr.strip()))
        elif not (program in out and "sorvane " + version in out and any("sorvane" in l and "complete" in l
                                                                          for l in out)):
            fail("after the tarball steps, sorvane is not %s with its completion:\n%s" % (program,
                                                                                                 done.stdout))
        elif "NAME" not in done.stdout:
            fail("the tarball steps' man -l line showed no manual page")
        elif "offered: list" not in done.stdout.splitlines():
            fail("after the tarball steps, Tab after 'sorvane l' does not offer list:\n%s" % done.stdout)
        # A new interactive shell, started in another folder, with only what ~/.bashrc now holds.
        elsewhere = Path(top) / "elsewhere"
        elsewhere.mkdir()
        bashrc = (home / ".bashrc").read_text(encoding="utf-8") if (home / ".bashrc").is_file() else ""
        later = subprocess.run(["bash", "-i", "-c", SHOW_SORVANE], cwd=str(elsewhere), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               universal_newlines=True)
        out = later.stdout.splitlines()
        if not (program in out and "sorvane " + version in out and "offered: list" in out):
            fail("a new shell in another folder, after the tarball steps' ~/.bashrc lines, has no sorvane with its "
                 "completion:\n~/.bashrc:\n%s\nshell:\n%s%s" % (bashrc, later.stdout, later.stderr))


def main(argv):
    root, packages, version, zip_folder, deb_root, top, web_folder = argv[1:8]
    readme = (Path(root) / "README.md").read_text(encoding="utf-8")
    packages_doc = (Path(root) / "docs" / "packages.md").read_text(encoding="utf-8")
    player_docs = {"docs/%s" % name: (Path(root) / "docs" / name).read_text(encoding="utf-8")
                   for name in ("wine.md", "tarball.md", "page-player.md")}
    readme_txt = (Path(zip_folder) / "README.txt").read_text(encoding="utf-8-sig").replace("\r\n", "\n")
    names = {kind: next(p.name for p in Path(packages).iterdir() if p.name.endswith(ending))
             for kind, ending in (("zip", "-win32.zip"), ("tgz", ".tar.gz"), ("deb", ".deb"), ("web", "-web.zip"))}
    installed = Path(deb_root) / "usr/share/doc/sorvane/README.md"
    if installed.read_text(encoding="utf-8") != readme:
        fail("the .deb's README.md is not the README")
    page = subprocess.run(["man", "-l", str(Path(deb_root) / "usr/share/man/man1/sorvane.1.gz")],
                          stdout=subprocess.PIPE, universal_newlines=True,
                          env=dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING="", LANG="C.UTF-8")).stdout
    page = re.sub(r".\x08", "", page).replace("\u2010", "-")

    check_names_and_sizes(readme, packages_doc, player_docs, packages, names)
    check_files_named("the README", readme, deb_root, top)
    check_files_named("docs/tarball.md", player_docs["docs/tarball.md"], deb_root, top)
    check_links(installed)
    check_anchors(readme)
    check_pointers(readme)
    check_wine_prefix("docs/wine.md", player_docs["docs/wine.md"])
    check_wine_prefix("README.txt", readme_txt)
    check_wine_steps(readme, player_docs["docs/wine.md"], readme_txt)
    check_glibc(readme, str(Path(packages) / names["deb"]), top)
    check_demo_files(readme, readme_txt, (Path(web_folder) / "README.txt").read_text(encoding="utf-8"), zip_folder,
                     web_folder, deb_root, top)
    check_top_and_presets(root, readme, packages_doc)
    check_screenshot(root, readme)
    for where, text in [("the README", readme)] + sorted(player_docs.items()):
        check_sizes(where, text)
    check_page_policy(readme, player_docs["docs/page-player.md"],
                      (Path(web_folder) / "README.txt").read_text(encoding="utf-8"), web_folder)
    check_demo_lines(root, readme, deb_root)
    check_first_quest_lines(root, readme, deb_root)
    check_encrypted_section(str(Path(deb_root) / "usr/bin/sorvane"), readme, readme_txt, page)
    check_tarball_steps(player_docs["docs/tarball.md"], packages, names["tgz"], version)

    for failure in failures:
        print("package test:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
