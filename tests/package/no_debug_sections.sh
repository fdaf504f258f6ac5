#!/usr/bin/env bash
# A release build's exes carry no debug sections, before any stripping: mingw-w64's static runtimes bring theirs.
#   no_debug_sections.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift
status=0
for exe in "$@"; do
  found=$("$objdump" -h "$exe" | awk '$2 ~ /^\.(debug|zdebug)/ { print $2 }' | xargs)
  [ -z "$found" ] || { echo "$(basename "$exe") has debug sections: $found"; status=1; }
done
[ $status -eq 0 ] && echo "no debug sections in: $(for exe in "$@"; do basename "$exe"; done | xargs)"
exit $status
