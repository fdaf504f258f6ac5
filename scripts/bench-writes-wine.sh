#!/usr/bin/env bash
# Times `import` and `clear` of sorvane-cli.exe under Wine, with and without the backup, for two builds side by
# side (say, this tree's and an older one's), in one Wine prefix whose server is kept running meanwhile.
#   scripts/bench-writes-wine.sh NEW.exe [OLD.exe] [PREFIX]   (PREFIX: default build/win32/wineprefix)
set -euo pipefail
cd "$(dirname "$0")/.."

new=$(realpath "$1")
old=${2:+$(realpath "$2")}
prefix=${3:-build/win32/wineprefix}
mkdir -p "$prefix"
. scripts/wine-env.sh "$(realpath "$prefix")"
runs=${RUNS:-40}
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
python3 scripts/make_demo_save.py "$work/save0.bin" >/dev/null
python3 - "$work/save0.bin" "$work/q.que" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[0x40000:0x40000 + 0x6810])   # slot 1, to go into slot 1 again
PY
wineserver -p
wine "$new" --version >/dev/null   # makes the prefix when it is new

args=()
for build in new ${old:+old}; do
  exe=${!build}
  for backup in "" " --no-backup"; do
    args+=(-n "$build import$backup" --prepare "cp $work/save0.bin $work/save.bin"
           "wine $exe import $work/save.bin 1 $work/q.que --yes$backup")
    args+=(-n "$build clear$backup" --prepare "cp $work/save0.bin $work/save.bin"
           "wine $exe clear $work/save.bin 2 --yes$backup")
  done
done
hyperfine -N --warmup 3 --runs "$runs" "${args[@]}" --export-markdown "$work/times.md" >/dev/null
cat "$work/times.md"
