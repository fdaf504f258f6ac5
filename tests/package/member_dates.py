#!/usr/bin/env python3
"""Every member of the packages dated no later than the commit: the zips' members (their DOS dates, written in UTC
by scripts/package.sh, and any Unix time in their extra fields), the tarball's, and the .deb's parts (ar members)
and the members of its control and data archives. Prints each member dated later and exits 1 if there is one.

  member_dates.py COMMIT_DATE PACKAGE...
"""
import calendar
import io
import struct
import sys
import tarfile
import zipfile


def zip_dates(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        for info in archive.infolist():
            # A DOS date has no zone and counts in steps of two seconds, never rounded up.
            yield info.filename, calendar.timegm(info.date_time + (0, 0, 0))
            extra = info.extra
            while len(extra) >= 4:
                kind, size = struct.unpack("<HH", extra[:4])
                body = extra[4:4 + size]
                # The extended time stamp: flags, then the modification time first when its bit is set.
                if kind == 0x5455 and size >= 5 and body[0] & 1:
                    yield info.filename + " (extended time stamp)", struct.unpack("<I", body[1:5])[0]
                extra = extra[4 + size:]


def tar_dates(data, where):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as archive:
        for member in archive.getmembers():
            yield where + member.name, member.mtime


def deb_dates(data):
    if data[:8] != b"!<arch>\n":
        raise ValueError("not an ar archive")
    at = 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        yield name, int(header[16:28])
        body = data[at + 60:at + 60 + size]
        if name.startswith(("control.tar", "data.tar")):
            yield from tar_dates(body, name + ": ")
        at += 60 + size + (size & 1)


def main(argv):
    limit = int(argv[1])
    late = 0
    for package in argv[2:]:
        data = open(package, "rb").read()
        if package.endswith(".zip"):
            dates = zip_dates(data)
        elif package.endswith(".deb"):
            dates = deb_dates(data)
        else:
            dates = tar_dates(data, "")
        for name, date in dates:
            if date > limit:
                late += 1
                print("%s: %s is dated %d, %d seconds after the commit" % (package, name, date, date - limit))
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
