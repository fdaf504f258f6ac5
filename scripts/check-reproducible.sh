#!/usr/bin/env bash
# Makes the packages twice from the commit checked out, in two fresh clones whose folders differ in name and
# depth, one after the other (so at two times, with files checked out at two times), the second under another
# umask and time zone, and compares the four packages byte for byte. Prints each package's SHA-256 and exits 0
# when every one is the same, 1 when one differs (naming the members that differ), 2 when a build fails.
#   scripts/check-reproducible.sh [COMMIT]    (default HEAD; SORVANE_BUILD_JOBS as for package.sh, default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
  echo "reproducible: the working tree has changes; the clones build commit $commit as committed"
export SORVANE_BUILD_JOBS=${SORVANE_BUILD_JOBS:-8}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$work/one/sorvane
second=$work/two/a-longer-folder/sorvane-again

build() { # FOLDER UMASK TZ
  mkdir -p "$(dirname "$1")"
  (umask "$2" && git clone -q --no-local "$root" "$1" && git -C "$1" checkout -q --detach "$commit")
  if ! (cd "$1" && umask "$2" && TZ=$3 bash scripts/package.sh >"$work/$(basename "$1").log" 2>&1); then
    tail -n 30 "$work/$(basename "$1").log"
    echo "reproducible: scripts/package.sh failed in $1"
    exit 2
  fi
}
build "$first" 022 UTC
build "$second" 002 Asia/Tokyo

# A member that differs, for a package that differs: the zips and the tarball unpacked, the .deb by its parts.
members() { # PACKAGE FOLDER
  case $1 in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.deb) dpkg-deb -x "$1" "$2/data" && dpkg-deb -e "$1" "$2/control" ;;
  esac
}

status=0
names=$(cd "$first/build/packages" && ls)
[ "$names" = "$(cd "$second/build/packages" && ls)" ] || {
  echo "reproducible: the two builds made different packages: $(ls "$first/build/packages") and $(ls "$second/build/packages")"
  exit 1
}
for name in $names; do
  a=$first/build/packages/$name
  b=$second/build/packages/$name
  if cmp -s "$a" "$b"; then
    echo "reproducible: same   $(sha256sum "$a" | cut -d' ' -f1)  $name"
    continue
  fi
  status=1
  echo "reproducible: DIFFER $name ($(stat -c %s "$a") and $(stat -c %s "$b") bytes)"
  mkdir -p "$work/diff/a/$name" "$work/diff/b/$name"
  members "$a" "$work/diff/a/$name"
  members "$b" "$work/diff/b/$name"
  differing=$(diff -rq "$work/diff/a/$name" "$work/diff/b/$name" || true)
  if [ -n "$differing" ]; then
    echo "$differing" | sed 's/^/  /'
  else
    echo "  every member is the same; the listings differ in dates, owners or order:"
  fi
  case $name in
    *.zip) listing() { zipinfo -l "$1" | sed 1d; } ;;
    *.tar.gz) listing() { tar -tvzf "$1"; } ;;
    *.deb) listing() { dpkg-deb -c "$1"; } ;;
  esac
  diff <(listing "$a") <(listing "$b") | head -n 20 | sed 's/^/  /' || true
done
[ $status -eq 0 ] && echo "reproducible: the four packages of $commit are the same bytes from $first and $second"
exit $status
