#!/usr/bin/env bash
# Sets up what is missing, builds every configuration and runs every test: the core and the command line natively
# (plain and under AddressSanitizer/UndefinedBehaviorSanitizer), the Windows build under Wine, the page (the core's
# tests under Node, the page in headless Chromium), the packages, and the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

# Every ctest run's summary is kept, so the last line can count all of them.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
run_tests() { ctest "$@" | tee -a "$summary"; }

step "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
run_tests --preset native -j "$jobs"

step "native tests under the sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
run_tests --preset sanitize -j "$jobs"

step "Windows build and tests under Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
run_tests --preset win32

step "the page: the core's tests under Node, the page in headless Chromium"
# puppeteer-core, as the committed lock file pins it; it uses the system's Chromium and downloads no browser. The
# module's minifier, as web/package-lock.json pins it.
npm ci --prefix tests/web --no-audit --no-fund
npm ci --prefix web --no-audit --no-fund
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
run_tests --preset web -j "$jobs"
cat build/web/page-figures.txt

step "packages, tested as a user gets them"
bash scripts/package.sh
bash tests/package/package_test.sh build/packages

step "fuzzing"
bash scripts/run-fuzz.sh

# A failing run has already stopped the script, so every test counted here passed.
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$summary" | awk '{ n += $1 } END { print n + 0 }')
echo
echo "tests: $passed passed, 0 failed"
