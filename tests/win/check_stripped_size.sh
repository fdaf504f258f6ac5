#!/bin/sh
# A program of the Windows build, stripped as the package ships it, is at most LIMIT bytes.
#   check_stripped_size.sh STRIP EXE LIMIT
set -eu
strip=$1
exe=$2
limit=$3
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
"$strip" -o "$copy" "$exe"
size=$(stat -c %s "$copy")
echo "$(basename "$exe") stripped: $size bytes (limit $limit)"
[ "$size" -le "$limit" ]
