#!/usr/bin/env bash
# Sets up what is missing, builds every configuration and runs every test: the core and the command line natively
# (plain and under AddressSanitizer/UndefinedBehaviorSanitizer), the Windows build under Wine, and the fuzzers for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

step "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "native tests under the sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

step "Windows build and tests under Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32

step "fuzzing"
bash scripts/run-fuzz.sh

echo
echo "All builds and tests passed."
