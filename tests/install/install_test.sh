#!/usr/bin/env bash
# `cmake --install --strip --prefix P` puts the program, its manual page (gzipped), its completion, the README with
# its screenshot, the changelog (gzipped), the licence and the demo files (examples/) in place.
#   install_test.sh CMAKE BUILD VERSION
set -euo pipefail
cmake=$1
build=$2
version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --strip --prefix "$prefix" >/dev/null

status=0
fail() { echo "install: $*"; status=1; }

expected="bin/sorvane
share/bash-completion/completions/sorvane
share/doc/sorvane/README.md
share/doc/sorvane/changelog.gz
share/doc/sorvane/copyright
$(cd "$(dirname "$0")/../../docs" && ls | LC_ALL=C sort | sed 's|^|share/doc/sorvane/docs/|')
share/doc/sorvane/examples/demo-quest-4001.que
share/doc/sorvane/examples/demo-quest-4002.que
share/doc/sorvane/examples/demo-quest-4003.que
share/doc/sorvane/examples/demo-save.bin
share/man/man1/sorvane.1.gz"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"

program=$prefix/bin/sorvane
if [ -x "$program" ]; then
  readelf -S "$program" | grep -Eq '\.symtab|\.debug_' && fail "bin/sorvane is not stripped"
  out=$("$program" --version) || fail "bin/sorvane --version exited with $?"
  [ "$out" = "sorvane $version" ] || fail "bin/sorvane --version printed '$out', not 'sorvane $version'"
else
  fail "bin/sorvane is missing or not executable"
fi

page=$prefix/share/man/man1/sorvane.1.gz
if [ -f "$page" ]; then
  zcat "$page" | grep -q '^\.TH SORVANE "\?1' || fail "the manual page has no .TH SORVANE 1 line"
  zcat "$page" | cmp -s - "$build/packaging/sorvane.1" || fail "the gzipped manual page is not the one made from --help"
fi
changelog=$prefix/share/doc/sorvane/changelog.gz
if [ -f "$changelog" ]; then
  zcat "$changelog" | head -n 1 | grep -q "^sorvane ($version) " ||
    fail "the changelog's first entry is not version $version: $(zcat "$changelog" | head -n 1)"
fi
completion=$prefix/share/bash-completion/completions/sorvane
[ -f "$completion" ] && { bash -n "$completion" || fail "the completion is not valid bash"; }

source=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s "$prefix/share/doc/sorvane/copyright" "$source/LICENSE" || fail "share/doc/sorvane/copyright is not the LICENSE"

# The demo files as scripts/make_demo_save.py makes them, to try the program on.
demo=$(mktemp -d)
trap 'rm -rf "$prefix" "$demo"' EXIT
python3 "$source/scripts/make_demo_save.py" "$demo/demo-save.bin" >/dev/null
for f in "$demo"/*; do
  cmp -s "$f" "$prefix/share/doc/sorvane/examples/$(basename "$f")" ||
    fail "share/doc/sorvane/examples/$(basename "$f") is not the demo file"
done
examples=$prefix/share/doc/sorvane/examples
if [ -x "$program" ] && [ -f "$examples/demo-save.bin" ]; then
  "$program" list "$examples/demo-save.bin" >/dev/null || fail "bin/sorvane cannot list the installed demo save"
fi

[ $status -eq 0 ] && echo "install: the $(echo "$expected" | wc -l) files in place under a fresh prefix, the demo save listed"
exit $status
