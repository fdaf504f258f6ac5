#!/usr/bin/env bash
# Times the window's start under Wine: from the start of the process to its main window shown with the six slots
# of a demo save filled, for Sorvane.exe (and an older build, if given) against the floor (tests/app/start_floor.cpp:
# the same dialog, menu, accelerators, icon and manifest and the file dialogs' library, no file work), alternating,
# RUNS (15) starts each. Prints each one's median and its ratio to the floor's; figures only. A second floor
# without the file dialogs' library shows what loading that at start costs. It uses the Wine session of the build tree
# (its prefix, server and private display): do not run it beside that tree's Wine tests.
#   scripts/bench-start-wine.sh [NEW.exe [OLD.exe]]   (NEW: default this tree's build/win32 Sorvane.exe)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/win32
runs=${RUNS:-15}
[ -f "$build/CMakeCache.txt" ] || cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Sorvane start_floor start_floor_user32 start_bench -j 6 >/dev/null
new=$(realpath "${1:-$build/app/Sorvane.exe}")
old=${2:+$(realpath "$2")}

work=$(mktemp -d)
trap 'rm -rf "$work"; scripts/wine-session.sh stop "$build" >/dev/null 2>&1 || true' EXIT
python3 scripts/make_demo_save.py "$work/demo.bin" >/dev/null
scripts/wine-session.sh start "$build" >/dev/null

# Stripped, as the package ships them.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
"$strip" -o "$work/floor.exe" "$build/tests/app/start_floor.exe"
"$strip" -o "$work/floor-user32.exe" "$build/tests/app/start_floor_user32.exe"
"$strip" -o "$work/new.exe" "$new"
args=(floor "$work/floor.exe" Sorvane.exe "$work/new.exe")
if [ -n "$old" ]; then
  "$strip" -o "$work/old.exe" "$old"
  args+=("older Sorvane.exe" "$work/old.exe")
fi
args+=("floor, user32 only" "$work/floor-user32.exe")
# Windows paths for the timer, which starts the programs itself.
winargs=()
for ((i = 0; i < ${#args[@]}; i += 2)); do winargs+=("${args[i]}" "Z:${args[i + 1]//\//\\}"); done
scripts/wine-run.sh "$build/tests/app/start_bench.exe" "$runs" "Z:${work//\//\\}\\demo.bin" "${winargs[@]}"
