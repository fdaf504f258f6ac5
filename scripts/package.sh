#!/usr/bin/env bash
# Makes the packages a user downloads, in build/packages:
#   Sorvane-VERSION-win32.zip              Sorvane.exe (and sorvane-cli.exe when it is built), stripped, a read-me,
#                                          the licence and the demo files in demo/
#   sorvane-VERSION-Linux-x86_64.tar.gz    the command line, its manual page, its bash completion, the README with
#                                          the docs it links, the changelog and the demo files in
#                                          share/doc/sorvane/examples/
#   sorvane_VERSION_amd64.deb              the same, for `apt install ./sorvane_VERSION_amd64.deb`
#   sorvane-VERSION-web.zip                the page, its module, its manifest, icons and worker (to install it and use
#                                          it offline), a read-me, the licence and the demo files, in a folder
#                                          sorvane-VERSION-web
# SORVANE_BUILD_JOBS caps the build's parallel jobs (all processors unless given).
# The version is the one in res/version.h. Builds the native, win32 and web presets first; CPack does the packing.
# The same commit gives the same bytes, wherever and whenever it is built (docs/packages.md; checked by
# scripts/check-reproducible.sh): every date is the commit's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The commit's date, for the PE time stamps, the manual page and every member of the packages; outside a git
# checkout (a source archive), the SOURCE_DATE_EPOCH given.
# (A source archive unpacked inside some other repository is not a checkout of its own.)
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ] && commit_date=$(git log -1 --format=%ct) &&
  [ -n "$commit_date" ]; then
  SOURCE_DATE_EPOCH=$commit_date
elif [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "package: not a git checkout; give the sources' date as SOURCE_DATE_EPOCH (seconds since 1970)" >&2
  exit 2
fi
export SOURCE_DATE_EPOCH
# Dates in the zips are written in local time, and modes follow the umask: both fixed here.
export TZ=UTC
umask 022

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
  # CPack's own steps are kept out of the output (CPackDeb says what it does on stderr); its warnings are not.
  (cd "build/$preset" && cpack -B "$out" >"$out/cpack-$preset.log" 2>&1) || {
    cat "$out/cpack-$preset.log" >&2
    echo "package: cpack failed for the $preset build" >&2
    exit 1
  }
  grep -E -A3 'Warning|Error' "$out/cpack-$preset.log" >&2 || true
done
rm -rf "$out/_CPack_Packages" "$out"/cpack-*.log

# CPack dates every member with SOURCE_DATE_EPOCH and orders the .deb's by name, but writes the zips' and the
# tarball's in the order the file system lists them, and the zips' with the builder's owner. Debian's
# strip-nondeterminism puts the zips' members in name order, with the commit's date and no owner; it has no
# handler for tar, so GNU tar packs the tarball's members again in name order, owned by root.
strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$out"/*.zip >/dev/null
for tarball in "$out"/*.tar.gz; do
  unpacked=$(mktemp -d)
  tar -xzf "$tarball" -C "$unpacked"
  (cd "$unpacked" && LC_ALL=C tar --sort=name --format=gnu --owner=root:0 --group=root:0 \
    --mtime="@$SOURCE_DATE_EPOCH" --mode=u=rwX,go=rX -cf - -- *) | gzip -9 -n >"$tarball"
  rm -rf "$unpacked"
done

echo "package: in $out"
(cd "$out" && for f in *; do printf '  %-40s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
