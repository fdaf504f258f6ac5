"""Reads the commands and options out of the texts that `sorvane --help` and `sorvane COMMAND --help` print.

The manual page is made from these texts and the completion test checks the completion against them, so both
follow the program's own help instead of a copy of its command line.
"""
import re
import subprocess

# An option name where it starts a word: -h, --help, --no-backup (not the "-empty" of "non-empty").
_OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)")
# A synopsis line: "sorvane list SAVE [--json]", "Usage: sorvane [OPTIONS] SUBCOMMAND", "  or:  sorvane ...".
_SYNOPSIS = re.compile(r"^\s*(?:[A-Za-z]+:\s*)?sorvane(?:\s+(.*))?$")
_COMMAND_WORD = re.compile(r"^[a-z][a-z0-9-]*$")


def run_help(program, *words):
    """The help text of `program words... --help`; raises when it does not exit with 0."""
    done = subprocess.run([program, *words, "--help"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise RuntimeError("%s %s --help exited with %d: %s" % (
            program, " ".join(words), done.returncode, done.stderr.decode("utf-8", "replace")))
    return done.stdout.decode("utf-8")


def command_help(program, name):
    """The help text of one command: `sorvane COMMAND --help`; raises when it does not give one."""
    return run_help(program, name)


def _entry_names(line):
    """The option names of an option entry ("  -y, --yes    Write without asking"): those before the text."""
    head = re.split(r"\s{2,}", line.strip(), maxsplit=1)[0]
    return _OPTION.findall(head)


def commands(top_help):
    """The commands that the top-level help lists, in its order: the entries under a heading that names
    commands ("Commands:", "Subcommands:") and the command word of synopsis lines."""
    found = []
    section = ""
    for line in top_help.splitlines():
        if line and not line[0].isspace() and line.rstrip().endswith(":"):
            section = line.lower()
            continue
        if not line.strip():
            continue
        word = ""
        synopsis = _SYNOPSIS.match(line)
        if synopsis and synopsis.group(1):
            word = synopsis.group(1).split()[0]
        elif "command" in section and line[0].isspace():
            word = line.split()[0]
        if _COMMAND_WORD.match(word) and word not in found:
            found.append(word)
    return found


def options(help_text, known_commands=()):
    """The options that a help text names, as {command: set of names}; the key "" holds the options of the
    text's own command. Option entries belong to the text's command; the options in a synopsis line belong to
    the command named in it."""
    found = {"": set()}
    for line in help_text.splitlines():
        synopsis = _SYNOPSIS.match(line)
        if synopsis:
            rest = synopsis.group(1) or ""
            words = rest.split()
            owner = words[0] if words and words[0] in known_commands else ""
            found.setdefault(owner, set()).update(_OPTION.findall(rest))
        elif line.lstrip().startswith("-"):
            found[""].update(_entry_names(line))
    return found
