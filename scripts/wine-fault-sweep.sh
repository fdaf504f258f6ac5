#!/usr/bin/env bash
# Fails one file call of Wine's server at a time while sorvane-cli.exe writes, and tells what each run left: a
# bounded sweep over the server's own calls (open, look, remove, link, rename), through strace attached to the
# prefix's wineserver. Not part of the test command: a sweep takes minutes.
#   wine-fault-sweep.sh BUILD [SYSCALL...]   BUILD: a win32 build tree; SYSCALLs default to the file calls below
# Each command below runs once untouched to count the server's calls of each kind, then once per call with that
# call failed (EIO). A run falls short when it reports success yet leaves a lock or fresh file, or its files are
# not as a success leaves them; or reports failure and leaves the save changed, or anything new beside it; or
# leaves in the save's history (a folder of the sweep's own) a version that is not the save as it was whole, or a
# file in flight.
# Needs strace and the right to trace (root, or ptrace allowed). Prints one line per shortfall and the counts.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
calls=${*:-openat newfstatat unlink link rename faccessat2}
exe=$build/cli/sorvane-cli.exe
work=$(mktemp -d /tmp/sorvane-sweep.XXXXXX)
prefix=$work/prefix
. "$here/wine-env.sh" "$prefix"

command -v strace >/dev/null || { echo "wine-fault-sweep: strace is missing" >&2; exit 2; }
"$here/wine-prefix.sh" "$prefix" >/dev/null 2>&1
timeout 60 wineserver -w 2>/dev/null # the prefix's set-up server goes first: a persistent one is started in its place
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
server=
for pid in $(pgrep -x wineserver64; pgrep -x wineserver32); do
  { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && server=$pid
done
[ -n "$server" ] || { echo "wine-fault-sweep: no wineserver for $prefix" >&2; exit 2; }

# The versions the import keeps go into a history of the sweep's own, emptied before each run.
history=$work/history
export SORVANE_HISTORY=$history

base=$work/base
mkdir -p "$base"
python3 "$here/make_demo_save.py" "$base/save.bin" "$base" >/dev/null
mkdir "$base/out"
(cd "$base" && wine "$exe" export save.bin --all out >/dev/null 2>&1)

# The commands swept, each run in a copy of base; what a success leaves is taken from an untouched run.
commands=(
  "import save.bin 2 demo-quest-4001.que -y"
  "export save.bin --all out --force"
  "export save.bin --all fresh"
)

# Every file under a folder with a digest of its bytes, one a line.
state() { (cd "$1" && find . -type f | sort | while read -r f; do echo "$f $(md5sum <"$f" | cut -c1-8)"; done); }

# What is wrong in the history after a run: a version other than the save as it was (want: its digest), or a
# file left in flight.
history_faults() {
  local want=$1 f
  [ -d "$history" ] || return 0
  find "$history" -type f | sort | while read -r f; do
    case $f in
      *.tmp) echo "left in the history: ${f#"$history"/}" ;;
      *.bin) [ "$(md5sum <"$f" | cut -c1-8)" = "$want" ] || echo "torn version: ${f#"$history"/}" ;;
    esac
  done
}

run() { # run DIR COMMAND [SYSCALL N]: the exit status
  local dir=$1 words=$2 tracer=
  rm -rf "$history"
  if [ $# -gt 2 ]; then
    strace -qq -f -p "$server" -o /dev/null -e trace="$3" -e inject="$3":error=EIO:when="$4" &
    tracer=$!
    sleep 0.3
  fi
  (cd "$dir" && timeout 60 wine "$exe" $words </dev/null >/dev/null 2>&1)
  local status=$?
  if [ -n "$tracer" ]; then kill "$tracer" 2>/dev/null; wait "$tracer" 2>/dev/null; fi
  return $status
}

total=0 short=0
want=$(md5sum <"$base/save.bin" | cut -c1-8)
for words in "${commands[@]}"; do
  rm -rf "$work/clean" && cp -a "$base" "$work/clean"
  run "$work/clean" "$words"
  done_state=$(state "$work/clean")
  before_state=$(state "$base")
  for call in $calls; do
    rm -rf "$work/count" "$history" && cp -a "$base" "$work/count"
    strace -qq -f -p "$server" -o "$work/count.trace" -e trace="$call" &
    tracer=$!
    sleep 0.3
    (cd "$work/count" && wine "$exe" $words </dev/null >/dev/null 2>&1)
    kill "$tracer"; wait "$tracer" 2>/dev/null
    n=$(grep -c "$call(" "$work/count.trace")
    for i in $(seq 1 "$n"); do
      rm -rf "$work/run" && cp -a "$base" "$work/run"
      run "$work/run" "$words" "$call" "$i"
      status=$?
      now=$(state "$work/run")
      total=$((total + 1))
      if [ $status -eq 0 ] && [ "$now" != "$done_state" ]; then
        short=$((short + 1))
        echo "success but: $words, $call #$i: $(diff <(echo "$done_state") <(echo "$now") | grep '^[<>]' | tr '\n' ' ')"
      elif [ $status -ne 0 ] && [ "$now" != "$before_state" ]; then
        short=$((short + 1))
        echo "failure ($status) and: $words, $call #$i: $(diff <(echo "$before_state") <(echo "$now") | grep '^[<>]' | tr '\n' ' ')"
      fi
      faults=$(history_faults "$want")
      if [ -n "$faults" ]; then
        short=$((short + 1))
        echo "history: $words, $call #$i: $(echo "$faults" | tr '\n' ' ')"
      fi
    done
  done
done
echo "runs: $total, short: $short"
wineserver -k
rm -rf "$work"
