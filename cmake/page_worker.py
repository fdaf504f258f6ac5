"""Writes the page's service worker: the names of the files it keeps offline and the name of their cache, made of
the build's version and the SHA-256 of those files, so that a build that changes any of them is a new worker. Each
file is named by its path from OUT_JS's folder (the page's), as the page asks for it: demo/demo-save.bin.

    python3 page_worker.py WORKER_JS OUT_JS VERSION FILE...
"""
import hashlib
import json
import os
import sys


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    worker_path, out_path, version = argv[1:4]
    files = argv[4:]
    folder = os.path.dirname(os.path.abspath(out_path))
    names = [os.path.relpath(os.path.abspath(path), folder).replace(os.sep, "/") for path in files]
    content = hashlib.sha256()
    for name, path in zip(names, files):
        content.update(name.encode("utf-8") + b"\0")
        with open(path, "rb") as file:
            content.update(file.read())
    worker = open(worker_path, encoding="utf-8", newline="").read()
    for old, new in (
        ('"@CACHE@"', json.dumps("sorvane-%s-%s" % (version, content.hexdigest()[:16]))),
        ('["@FILES@"]', json.dumps(names)),
    ):
        if worker.count(old) != 1:
            sys.exit("page_worker: %s is not in the worker exactly once" % old)
        worker = worker.replace(old, new)
    with open(out_path, "w", encoding="utf-8", newline="") as out:
        out.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
