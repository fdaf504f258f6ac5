#!/usr/bin/env python3
"""make_demo_save.py: its usage for -h and --help, a refusal for any other option, a demo save otherwise; an
option is never taken for the name of the file to make.

  make_demo_save_test.py SCRIPT
"""
import subprocess
import sys
import tempfile
from pathlib import Path

SAVE_SIZE = 462848


def run(script, folder, *args):
    return subprocess.run([sys.executable, script, *args], cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, universal_newlines=True)


def main(argv):
    script = str(Path(argv[1]).resolve())
    failures = []
    cases = [
        # args, exit status, usage on stdout, usage on stderr
        (["--help"], 0, True, False),
        (["-h"], 0, True, False),
        (["--out"], 2, False, True),
        (["-"], 2, False, True),
        ([], 2, False, True),
        (["a.bin", "b.bin"], 2, False, True),
    ]
    for args, status, usage_out, usage_err in cases:
        with tempfile.TemporaryDirectory() as folder:
            done = run(script, folder, *args)
            what = "make_demo_save.py %s" % " ".join(args)
            if done.returncode != status:
                failures.append("%s exited with %d, not %d" % (what, done.returncode, status))
            if ("make_demo_save.py OUT" in done.stdout) != usage_out:
                failures.append("%s printed on stdout: %r" % (what, done.stdout))
            if ("make_demo_save.py OUT" in done.stderr) != usage_err:
                failures.append("%s printed on stderr: %r" % (what, done.stderr))
            made = sorted(p.name for p in Path(folder).iterdir())
            if made:
                failures.append("%s made %s" % (what, made))

    with tempfile.TemporaryDirectory() as folder:
        done = run(script, folder, "demo.bin")
        made = Path(folder) / "demo.bin"
        if done.returncode != 0 or not made.is_file() or made.stat().st_size != SAVE_SIZE:
            failures.append("make_demo_save.py demo.bin did not make a save of %d bytes: %s" % (SAVE_SIZE, done.stderr))
        # A name that starts with "-" is still possible through a folder part.
        done = run(script, folder, "./-dash.bin")
        if done.returncode != 0 or (Path(folder) / "-dash.bin").stat().st_size != SAVE_SIZE:
            failures.append("make_demo_save.py ./-dash.bin did not make the save: %s" % done.stderr)

    for failure in failures:
        print("make_demo_save:", failure)
    if not failures:
        print("make_demo_save: usage for -h and --help, options refused, %d cases" % (len(cases) + 2))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
