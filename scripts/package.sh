#!/usr/bin/env bash
# Makes the packages a user downloads, in build/packages:
#   Sorvane-VERSION-win32.zip              Sorvane.exe (and sorvane-cli.exe when it is built), stripped, a read-me,
#                                          the licence and the demo files in demo/
#   sorvane-VERSION-Linux-x86_64.tar.gz    the command line, its manual page, its bash completion, the README and the
#                                          changelog
#   sorvane_VERSION_amd64.deb              the same, for `apt install ./sorvane_VERSION_amd64.deb`
#   sorvane-VERSION-web.zip                the page, its module, its manifest, icons and worker (to install it and use
#                                          it offline), a read-me, the licence and the demo files, in a folder
#                                          sorvane-VERSION-web
# SORVANE_BUILD_JOBS caps the build's parallel jobs (all processors unless given).
# The version is the one in res/version.h. Builds the native, win32 and web presets first; CPack does the packing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
# The page's module is minified with the compiler web/package-lock.json pins.
npm ci --prefix web --no-audit --no-fund >/dev/null
jobs=${SORVANE_BUILD_JOBS:-$(nproc)}
out=$root/build/packages
rm -rf "$out"
mkdir -p "$out"

for preset in native win32 web; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
  (cd "build/$preset" && cpack -B "$out" >"$out/cpack-$preset.log") || {
    cat "$out/cpack-$preset.log" >&2
    echo "package: cpack failed for the $preset build" >&2
    exit 1
  }
done
rm -rf "$out/_CPack_Packages" "$out"/cpack-*.log

echo "package: in $out"
(cd "$out" && for f in *; do printf '  %-40s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
