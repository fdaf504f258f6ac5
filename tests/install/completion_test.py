#!/usr/bin/env python3
"""The bash completion, run in bash as the shell runs it: what it offers at each place of the command line, and
that it knows every command that `sorvane --help` lists and every option that the help texts name.

  completion_test.py SORVANE COMPLETION
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging"))
import cli_help  # noqa: E402

# Sources the completion, finds the function it registered for sorvane and calls it as bash does on Tab.
DRIVER = r'''
source "$1" || exit 3
shift
registered=$(complete -p sorvane) || exit 4
function=${registered##*-F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" sorvane "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''

COMMANDS = {"list", "export", "import", "add", "clear", "restore", "info", "help", "quests", "swap", "move", "history", "diff"}
SLOTS = {"1", "2", "3", "4", "5", "6"}

# (words up to the cursor, what must be offered exactly). The folder holds a.bin, B.BIN, q.que, notes.txt, dir/.
CASES = [
    (["sorvane", ""], COMMANDS),
    (["sorvane", "-"], {"-h", "--help", "--version"}),
    (["sorvane", "ex"], {"export"}),
    (["sorvane", "list", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "list", "a.bin", ""], set()),
    (["sorvane", "list", "-"], {"-h", "--help", "--json"}),
    (["sorvane", "export", "a.bin", ""], SLOTS),
    (["sorvane", "export", "a.bin", "2", ""], {"a.bin", "B.BIN", "q.que", "notes.txt", "dir"}),
    (["sorvane", "export", "a.bin", "--all", ""], {"dir"}),
    (["sorvane", "export", "a.bin", "--all", "dir", ""], set()),
    (["sorvane", "export", "-"], {"-h", "--help", "--all", "-f", "--force"}),
    (["sorvane", "export", "a.bin", "-"], {"-h", "--help", "--all", "-f", "--force"}),
    # --all takes the place of SLOT and QUEST.que: not offered once a SLOT is given, nor a second time.
    (["sorvane", "export", "a.bin", "2", "-"], {"-h", "--help", "-f", "--force"}),
    (["sorvane", "export", "a.bin", "2", "q.que", "--"], {"--help", "--force"}),
    (["sorvane", "export", "a.bin", "--all", "dir", "-"], {"-h", "--help", "-f", "--force"}),
    (["sorvane", "export", "--all", "dir", "a.bin", "-"], {"-h", "--help", "-f", "--force"}),
    (["sorvane", "import", "a.bin", ""], SLOTS),
    (["sorvane", "import", "--yes", "a.bin", "3", ""], {"q.que", "dir"}),
    (["sorvane", "import", "-"], {"-h", "--help", "-y", "--yes", "--no-backup"}),
    (["sorvane", "add", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "add", "a.bin", ""], {"q.que", "dir"}),
    (["sorvane", "add", "-y", "a.bin", "q.que", ""], {"q.que", "dir"}),
    (["sorvane", "add", "a.bin", "-"], {"-h", "--help", "-y", "--yes", "--no-backup", "--skip"}),
    (["sorvane", "quests", ""], {"q.que", "dir"}),
    (["sorvane", "quests", "dir", "--save", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "quests", "--save", "a.bin", "dir", ""], {"q.que", "dir"}),
    (["sorvane", "quests", "-"], {"-h", "--help", "--save", "-r", "--recursive", "--json"}),
    (["sorvane", "swap", "a.bin", ""], SLOTS),
    (["sorvane", "swap", "a.bin", "2", ""], SLOTS),
    (["sorvane", "swap", "a.bin", "2", "5", ""], set()),
    (["sorvane", "move", "-"], {"-h", "--help", "-y", "--yes", "--no-backup"}),
    (["sorvane", "clear", "a.bin", ""], SLOTS),
    (["sorvane", "clear", "a.bin", "4", ""], set()),
    (["sorvane", "clear", "-"], {"-h", "--help", "-y", "--yes", "--no-backup"}),
    (["sorvane", "restore", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "restore", "a.bin", ""], set()),
    (["sorvane", "restore", "-"], {"-h", "--help", "-y", "--yes", "--from"}),
    (["sorvane", "restore", "a.bin", "--from", ""], set()),
    (["sorvane", "restore", "--from", "3", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "history", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "history", "a.bin", "--pin", ""], set()),
    (["sorvane", "history", "a.bin", ""], set()),
    (["sorvane", "history", "-"], {"-h", "--help", "--json", "--pin", "--unpin"}),
    (["sorvane", "diff", "a.bin", ""], {"a.bin", "B.BIN", "dir"}),
    (["sorvane", "diff", "a.bin", "B.BIN", ""], set()),
    (["sorvane", "diff", "-"], {"-h", "--help", "--json"}),
    (["sorvane", "info", ""], {"q.que", "dir"}),
    (["sorvane", "info", "q.que", ""], {"q.que", "dir"}),
    (["sorvane", "info", "-"], {"-h", "--help", "--json"}),
    (["sorvane", "help", ""], COMMANDS),
    (["sorvane", "help", "list", ""], set()),
]


def offered(completion, folder, words):
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "driver", completion, *words],
                          cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise RuntimeError("the completion failed for %s: %s" % (words, done.stderr.decode()))
    return {line for line in done.stdout.decode().split("\n") if line}


def main(argv):
    program, completion = argv[1], str(Path(argv[2]).resolve())
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name in ("a.bin", "B.BIN", "q.que", "notes.txt"):
            Path(folder, name).write_bytes(b"")
        os.mkdir(os.path.join(folder, "dir"))

        for words, expected in CASES:
            got = offered(completion, folder, words)
            if got != expected:
                failures.append("%r offers %s, not %s" % (" ".join(words), sorted(got), sorted(expected)))

        # Against the program's own help: whatever it lists, the completion must offer.
        top = cli_help.run_help(program)
        names = cli_help.commands(top)
        if not {"list", "export", "import", "clear"} <= set(names):
            failures.append("the commands read from --help, %s, lack ones the program has" % names)
        for name in sorted(set(names) - offered(completion, folder, ["sorvane", ""])):
            failures.append("command %s of sorvane --help is not completed" % name)
        top_options = cli_help.options(top, names)
        for option in sorted(top_options[""] - offered(completion, folder, ["sorvane", "-"])):
            failures.append("option %s of sorvane --help is not completed" % option)
        for name in names:
            found = cli_help.options(cli_help.command_help(program, name), names)
            options = found[""] | found.get(name, set()) | top_options.get(name, set())
            if "--help" not in options:
                failures.append("read no --help option from the help of 'sorvane %s'" % name)
            for option in sorted(options - offered(completion, folder, ["sorvane", name, "-"])):
                failures.append("option %s of 'sorvane %s --help' is not completed" % (option, name))

    for failure in failures:
        print("completion:", failure)
    if not failures:
        print("completion: %d places and the %d commands of --help with their options" % (len(CASES), len(names)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
