#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time. Exits non-zero on any finding; the
# crash input is left in the build tree, next to the target's corpus.
#   SORVANE_FUZZ_BUILD    build tree (default build/fuzz)
#   SORVANE_FUZZ_SECONDS  seconds per target (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SORVANE_FUZZ_BUILD:-build/fuzz}
seconds=${SORVANE_FUZZ_SECONDS:-30}
targets=(quest_name_fuzz slot_table_fuzz)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSORVANE_FUZZ=ON -DSORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

for target in "${targets[@]}"; do
  run=$(cd "$build" && pwd)/fuzz-runs/$target
  mkdir -p "$run/corpus"
  echo "fuzz: $target for ${seconds}s"
  # -timeout: an input that takes this long counts as a finding (a hang).
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$run/" "$run/corpus" 2>"$run/log" || {
    tail -n 40 "$run/log" >&2
    echo "fuzz: $target found a fault; input kept in $run" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_runs|^Done' "$run/log" || true
done
echo "fuzz: no findings"
