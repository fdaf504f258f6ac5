#!/usr/bin/env python3
"""make_demo_save.py: its usage for -h and --help, a refusal for any other option, otherwise a demo save and
demo quest files, beside the save or in the folder given, each named on stdout; an option is never taken for the
name of a file to make. With SORVANE, the command line itself reads them: every demo quest file goes into a slot
of the demo save.

  make_demo_save_test.py SCRIPT [SORVANE]
"""
import json
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SAVE_SIZE = 462848
SLOT_SIZE = 26640
SLOT_AREA = 0x40000
USAGE = "make_demo_save.py SAVE [FOLDER]"

failures = []


def fail(message):
    failures.append(message)


def run(command, folder):
    return subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def number_and_name(image):
    number = struct.unpack_from("<H", image, 0x64)[0]
    name = image[0x80:0x80 + 240].split(b"\0", 1)[0].decode("utf-8")
    return number, name


def check_usage(script):
    cases = [
        # args, exit status, usage on stdout, usage on stderr
        (["--help"], 0, True, False),
        (["-h"], 0, True, False),
        (["--out"], 2, False, True),
        (["-"], 2, False, True),
        (["a.bin", "-q"], 2, False, True),
        (["a.bin", "--help"], 2, False, True),
        ([], 2, False, True),
        (["a.bin", "quests", "more"], 2, False, True),
    ]
    for args, status, usage_out, usage_err in cases:
        with tempfile.TemporaryDirectory() as folder:
            done = run([sys.executable, script, *args], folder)
            what = "make_demo_save.py %s" % " ".join(args)
            if done.returncode != status:
                fail("%s exited with %d, not %d" % (what, done.returncode, status))
            if (USAGE in done.stdout.decode()) != usage_out:
                fail("%s printed on stdout: %r" % (what, done.stdout))
            if (USAGE in done.stderr.decode()) != usage_err:
                fail("%s printed on stderr: %r" % (what, done.stderr))
            made = sorted(p.name for p in Path(folder).iterdir())
            if made:
                fail("%s made %s" % (what, made))


def check_made(what, done, cwd, save, quest_folder):
    """The save and the quest files as made, and stdout naming each; gives the quest files' paths."""
    if done.returncode != 0:
        fail("%s exited with %d: %s" % (what, done.returncode, done.stderr))
        return []
    if not save.is_file() or save.stat().st_size != SAVE_SIZE:
        fail("%s made no save of %d bytes at %s" % (what, SAVE_SIZE, save))
        return []
    data = save.read_bytes()
    held = set()
    for k in range(6):
        number, name = number_and_name(data[SLOT_AREA + k * SLOT_SIZE:SLOT_AREA + (k + 1) * SLOT_SIZE])
        if number == 0 or not name:
            fail("%s: slot %d of the demo save is empty" % (what, k + 1))
        held.add(number)
    quests = sorted(quest_folder.glob("*.que"))
    if not 2 <= len(quests) <= 3:
        fail("%s made %d quest files in %s, not two or three" % (what, len(quests), quest_folder))
    printed = done.stdout.decode("utf-8").splitlines()
    named = [(cwd / line.split(": ", 1)[0]).resolve() for line in printed]
    for path in [save] + quests:
        if path.resolve() not in named:
            fail("%s did not name %s on stdout: %s" % (what, path, printed))
    if len(printed) != 1 + len(quests):
        fail("%s printed %d lines for %d files: %s" % (what, len(printed), 1 + len(quests), printed))
    numbers = set()
    for path in quests:
        image = path.read_bytes()
        number, name = number_and_name(image)
        if len(image) != SLOT_SIZE:
            fail("%s is %d bytes, not a quest file's %d" % (path.name, len(image), SLOT_SIZE))
        if not path.name.startswith("demo-quest-"):
            fail("%s is not named as a demo quest file" % path.name)
        if number == 0 or not name or number in held or number in numbers:
            fail("%s holds quest %d %r, which is empty, in the demo save or in another demo quest file" %
                 (path.name, number, name))
        if name not in done.stdout.decode("utf-8"):
            fail("%s did not print the name of %s" % (what, path.name))
        numbers.add(number)
    return quests


def check_with_sorvane(sorvane, folder, save, quests):
    """Each demo quest file, one after the other, goes into a slot of the demo save, refused by none."""
    for slot, quest in enumerate(quests, 2):
        done = run([sorvane, "import", str(save), str(slot), str(quest), "--yes", "--no-backup"], folder)
        if done.returncode != 0:
            fail("sorvane import of %s into slot %d: %s" % (quest.name, slot, done.stderr.decode()))
    listed = run([sorvane, "list", str(save), "--json"], folder)
    numbers = [row["number"] for row in json.loads(listed.stdout.decode("utf-8") or "[]")]
    want = [number_and_name(q.read_bytes())[0] for q in quests]
    if numbers[1:1 + len(quests)] != want:
        fail("after importing the demo quests, sorvane lists %s" % numbers)


def main(argv):
    script = str(Path(argv[1]).resolve())
    sorvane = str(Path(argv[2]).resolve()) if len(argv) > 2 else None
    check_usage(script)

    with tempfile.TemporaryDirectory() as top:
        folder = Path(top) / "work"
        folder.mkdir()
        # Beside the save.
        done = run([sys.executable, script, "demo.bin"], folder)
        quests = check_made("make_demo_save.py demo.bin", done, folder, folder / "demo.bin", folder)
        if sorvane and quests:
            check_with_sorvane(sorvane, folder, folder / "demo.bin", quests)
        # In a folder given, made when missing; nothing of it beside the save.
        other = Path(top) / "other"
        other.mkdir()
        done = run([sys.executable, script, "../other/demo.bin", "quests/new"], folder)
        check_made("make_demo_save.py ../other/demo.bin quests/new", done, folder, other / "demo.bin",
                   folder / "quests" / "new")
        if sorted(p.name for p in other.iterdir()) != ["demo.bin"]:
            fail("make_demo_save.py with a folder made %s beside the save" % sorted(p.name for p in other.iterdir()))
        # A name that starts with "-" is still possible through a folder part.
        done = run([sys.executable, script, "./-dash.bin", "./-quests"], folder)
        check_made("make_demo_save.py ./-dash.bin ./-quests", done, folder, folder / "-dash.bin", folder / "-quests")
        # A folder that cannot be made is an error, not a success.
        (folder / "taken").write_bytes(b"")
        done = run([sys.executable, script, "x.bin", "taken"], folder)
        if done.returncode != 1 or b"make_demo_save.py:" not in done.stderr:
            fail("make_demo_save.py x.bin taken, with taken a file, exited with %d: %s" % (done.returncode,
                                                                                          done.stderr))

    for failure in failures:
        print("make_demo_save:", failure)
    if not failures:
        print("make_demo_save: usage and refusals; the demo save and its quest files beside it and in a folder%s" %
              (", each quest written by sorvane" if sorvane else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
