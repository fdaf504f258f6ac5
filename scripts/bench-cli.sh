#!/usr/bin/env bash
# Times `sorvane list` against the floor of that job (a program that only opens the save file and reads the six
# number and name fields), and `sorvane export --all`. Uses hyperfine when it is installed, else a loop of runs.
# Then `sorvane add` of six quest files against one `sorvane import`, each run on the same empty save put back
# before it, the two alternating (ADD_RUNS pairs, median of each). Then `import` keeping a version of the save
# against `import` with SORVANE_HISTORY=off (VERSION_RUNS pairs, medians; the aim is at most 1.5 times), and
# `history` of a save with 50 versions against `list` of it.
#   scripts/bench-cli.sh [BUILD_DIR]     (default build/native; configured and built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
# No run here keeps a version in the user's own history; the versions' figures below name a folder of their own.
export SORVANE_HISTORY=off

build=${1:-build/native}
runs=${RUNS:-300}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target sorvane sorvane_list_floor -j "$(nproc)" >/dev/null
sorvane=$build/cli/sorvane
floor=$build/tests/cli/sorvane_list_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save=$work/save.bin

# A save file with six full slots and names of every kind the listing converts.
python3 - "$save" <<'PY'
import struct, sys
data = bytearray((i * 7 + (i >> 8)) & 0xFF for i in range(0x71000))
names = ["砂漠の決戦・第二幕", "사막의 결투", "Crème brûlée", "雪山の主", "Ｆｕｌｌ　ｗｉｄｔｈ", "x" * 239]
for k, name in enumerate(names):
    start = 0x40000 + k * 0x6810
    raw = name.encode("utf-8")[:240]
    data[start + 0x64:start + 0x66] = struct.pack("<H", 100 + k)
    data[start + 0x80:start + 0x80 + len(raw)] = raw
    if len(raw) < 240:
        data[start + 0x80 + len(raw)] = 0
open(sys.argv[1], "wb").write(data)
PY

"$floor" "$save"
"$sorvane" list "$save" >/dev/null
"$sorvane" export "$save" --all "$work/out" --force >/dev/null

labels=(floor list "list --json" "export --all")
commands=("$floor $save" "$sorvane list $save" "$sorvane list $save --json"
          "$sorvane export $save --all $work/out --force")

declare -a means
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 30 --runs "$runs" --export-json "$work/times.json" \
    -n "${labels[0]}" "${commands[0]}" -n "${labels[1]}" "${commands[1]}" \
    -n "${labels[2]}" "${commands[2]}" -n "${labels[3]}" "${commands[3]}" >/dev/null
  mapfile -t means < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%.1f %.1f" % (r["mean"] * 1e6, r["stddev"] * 1e6))' "$work/times.json")
  tool="hyperfine, $runs runs each"
else
  for command in "${commands[@]}"; do
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do $command >/dev/null; done
    end=$(date +%s%N)
    means+=("$(( (end - start) / runs / 1000 )) -")
  done
  tool="loop of $runs runs each"
fi

floor_mean=${means[0]%% *}
printf 'sorvane command line timings (%s)\n' "$tool"
printf '%-14s %12s %10s %8s\n' "command" "mean (us)" "sd (us)" "x floor"
for i in "${!labels[@]}"; do
  mean=${means[$i]%% *}
  sd=${means[$i]##* }
  ratio=$(python3 -c "print('%.2f' % ($mean / $floor_mean))")
  printf '%-14s %12s %10s %8s\n' "${labels[$i]}" "$mean" "$sd" "$ratio"
done

# add of six against one import: each run starts from the same save with six empty slots and no backup, put back
# outside the time taken; the two commands alternate so that a busy moment of the machine falls on both alike.
python3 - "$sorvane" "$work" "${ADD_RUNS:-60}" <<'PY'
import os, shutil, statistics, struct, subprocess, sys, time
sorvane, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
empty = bytearray((i * 7 + (i >> 8)) & 0xFF for i in range(0x71000))
for k in range(6):
    start = 0x40000 + k * 0x6810
    empty[start + 0x64:start + 0x66] = b"\0\0"
    empty[start + 0x80] = 0
quests = []
for k in range(6):
    quest = bytearray((i * 13 + k) & 0xFF for i in range(0x6810))
    quest[0x64:0x66] = struct.pack("<H", 500 + k)
    name = ("クエスト%d" % (k + 1)).encode("utf-8")
    quest[0x80:0x80 + len(name) + 1] = name + b"\0"
    path = os.path.join(work, "q%d.que" % (k + 1))
    open(path, "wb").write(quest)
    quests.append(path)
save = os.path.join(work, "add.bin")
commands = {"import": [sorvane, "import", save, "1", quests[0], "--yes"],
            "add of six": [sorvane, "add", save] + quests + ["--yes"]}
times = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        open(save, "wb").write(empty)
        if os.path.exists(save + ".bak"):
            os.remove(save + ".bak")
        begin = time.perf_counter_ns()
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        times[name].append((time.perf_counter_ns() - begin) / 1000)
        if done != 0:
            sys.exit("%s failed with status %d" % (name, done))
median = {name: statistics.median(values) for name, values in times.items()}
print("add of six quest files against one import (%d alternating runs each, median)" % runs)
print("%-14s %12s" % ("command", "median (us)"))
for name in commands:
    print("%-14s %12.0f" % (name, median[name]))
print("add of six / one import: %.2f" % (median["add of six"] / median["import"]))
PY

# import with a version kept against import with none: the save differs outside the slots from run to run, so
# each run with versions keeps a new one (and past 50 removes the oldest), as a player's writes do.
python3 - "$sorvane" "$work" "${VERSION_RUNS:-60}" <<'PY'
import os, statistics, struct, subprocess, sys, time
sorvane, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
base = bytearray((i * 7 + (i >> 8)) & 0xFF for i in range(0x71000))
start = 0x40000
base[start + 0x64:start + 0x66] = b"\0\0"
base[start + 0x80] = 0
quest = bytearray((i * 13) & 0xFF for i in range(0x6810))
quest[0x64:0x66] = struct.pack("<H", 777)
quest[0x80:0x80 + 6] = b"quest\0"
questPath = os.path.join(work, "v.que")
open(questPath, "wb").write(quest)
save = os.path.join(work, "versions.bin")
history = os.path.join(work, "history")
kinds = {"import, versions kept": history, "import, versions off": "off"}
times = {name: [] for name in kinds}
for run in range(runs):
    for name, folder in kinds.items():
        image = bytearray(base)
        image[0x100:0x104] = struct.pack("<I", run)
        open(save, "wb").write(image)
        env = dict(os.environ, SORVANE_HISTORY=folder)
        begin = time.perf_counter_ns()
        done = subprocess.run([sorvane, "import", save, "1", questPath, "--yes"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        times[name].append((time.perf_counter_ns() - begin) / 1000)
        if done != 0:
            sys.exit("%s failed with status %d" % (name, done))
median = {name: statistics.median(values) for name, values in times.items()}
print("import keeping a version against import with versions off (%d alternating runs each, median)" % runs)
print("%-24s %12s" % ("command", "median (us)"))
for name in kinds:
    print("%-24s %12.0f" % (name, median[name]))
print("with versions / without: %.2f (aim: at most 1.5)" % (median["import, versions kept"] / median["import, versions off"]))

# history of a save with 50 versions (those above: the newest 50 are kept) against list of it.
env = dict(os.environ, SORVANE_HISTORY=history)
listed = subprocess.run([sorvane, "history", save], env=env, stdout=subprocess.PIPE, check=True).stdout
versions = sum(1 for line in listed.decode().splitlines() if line[:3].strip().isdigit())
commands = {"history": [sorvane, "history", save], "list": [sorvane, "list", save]}
times = {name: [] for name in commands}
for run in range(runs):
    for name, command in commands.items():
        begin = time.perf_counter_ns()
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, check=True)
        times[name].append((time.perf_counter_ns() - begin) / 1000)
median = {name: statistics.median(values) for name, values in times.items()}
print("history of a save with %d versions against list of it (%d alternating runs each, median)" % (versions, runs))
print("%-24s %12s" % ("command", "median (us)"))
for name in commands:
    print("%-24s %12.0f" % (name, median[name]))
print("history / list: %.2f" % (median["history"] / median["list"]))
PY
