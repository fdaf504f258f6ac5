#!/usr/bin/env python3
"""The manual page as `man` shows it: no formatting warnings, the program's version, a subsection for every
command that `sorvane --help` lists and every option that each command's --help names.

  man_page_test.py SORVANE PAGE
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging"))
import cli_help  # noqa: E402


def option_words(text):
    return set(re.findall(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)", text))


def subsections(text):
    """{command: its subsection's text} from the page's COMMANDS section."""
    found = {}
    parts = re.split(r"^   sorvane ([a-z][a-z0-9-]*)\n", text, flags=re.M)
    for name, body in zip(parts[1::2], parts[2::2]):
        found[name] = re.split(r"^\S", body, maxsplit=1, flags=re.M)[0]
    return found


def check(failures, where, options, words):
    for option in sorted(options - words):
        failures.append("option %s of '%s' is not on the page" % (option, where))


def main(argv):
    program, page = argv[1], argv[2]
    env = dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING="", LANG="C.UTF-8")
    shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=env)
    failures = []
    if shown.returncode != 0:
        failures.append("man exited with %d" % shown.returncode)
    if shown.stderr.strip():
        failures.append("man warned: " + shown.stderr.decode("utf-8", "replace").strip())
    # man draws hyphens as U+2010 where it may break a word; compare with plain ones.
    text = re.sub(r".\x08", "", shown.stdout.decode("utf-8")).replace("\u2010", "-").replace("\u2212", "-")

    version = subprocess.run([program, "--version"], stdout=subprocess.PIPE, check=True).stdout.decode().strip()
    if version not in text:
        failures.append("the page does not show the version '%s'" % version)

    top = cli_help.run_help(program)
    names = cli_help.commands(top)
    if not {"list", "export", "import", "clear"} <= set(names):
        failures.append("the commands read from --help, %s, lack ones the program has" % names)
    # The page's one line in whatis and apropos names every command that works on the slots.
    # man folds a long line: the paragraph up to the next blank line is the one line whatis reads.
    name_line = re.search(r"^NAME\n((?:[ \t]+\S.*\n)+)", text, flags=re.M)
    said = set(re.findall(r"[a-z]+", name_line.group(1))) if name_line else set()
    for name in names:
        if name not in ("help", "info") and name not in said:
            failures.append("the page's NAME line does not name '%s'" % name)
    sections = subsections(text)
    top_options = cli_help.options(top, names)
    check(failures, "sorvane", top_options[""], option_words(text))
    for name in names:
        found = cli_help.options(cli_help.command_help(program, name), names)
        options = found[""] | found.get(name, set()) | top_options.get(name, set())
        if "--help" not in options:
            failures.append("read no --help option from the help of 'sorvane %s'" % name)
        if name not in sections:
            failures.append("no subsection for 'sorvane %s'" % name)
            continue
        check(failures, "sorvane " + name, options, option_words(sections[name]))
    # The way on from an encrypted save: the emulator's setting, where it is, and a copy kept first.
    encrypted = re.split(r"^ENCRYPTED SAVES\n", text, maxsplit=1, flags=re.M)
    if len(encrypted) != 2:
        failures.append("no section ENCRYPTED SAVES")
    else:
        section = " ".join(re.split(r"^\S", encrypted[1], maxsplit=1, flags=re.M)[0].split())
        for step in ("ErrorCode 0x00000200", "keep a copy of the encrypted save", "memstick/PSP/SYSTEM/ppsspp.ini",
                     "[SystemParam]", "EncryptSave = False", "save once", "save decrypter"):
            if step not in section:
                failures.append("the section ENCRYPTED SAVES does not say '%s': %s" % (step, section))

    # "-" as the quest file, as each command's help says it.
    for name, stream in (("export", "standard output"), ("import", "standard input"), ("info", "standard input")):
        said = " ".join(sections.get(name, "").split())
        if name in sections and ("QUEST.que '-'" not in said or stream not in said):
            failures.append("the subsection of 'sorvane %s' does not say that '-' is %s" % (name, stream))

    # The refusal of an encrypted save sends the user to a section of this page, which must be there.
    with tempfile.TemporaryDirectory() as folder:
        save = Path(folder, "encrypted.bin")
        save.write_bytes(bytes(462864))
        refused = subprocess.run([program, "list", str(save)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        said = refused.stderr.decode("utf-8", "replace")
        named = re.search(r"the section ([A-Z][A-Z ]*[A-Z]) of 'man sorvane'", said)
        if refused.returncode != 1 or not named:
            failures.append("the refusal of an encrypted save names no section of this page: %s" % said.strip())
        elif not re.search(r"^%s\n" % re.escape(named.group(1)), text, flags=re.M):
            failures.append("the refusal of an encrypted save names the section %s, which the page lacks"
                            % named.group(1))

    for failure in failures:
        print("man page:", failure)
    if not failures:
        print("man page: %d commands and their options, no warnings" % len(names))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
