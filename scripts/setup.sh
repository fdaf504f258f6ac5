#!/usr/bin/env bash
# Installs what building and testing Sorvane needs from Debian's packages. Quick when nothing is missing.
set -euo pipefail

packages=(
  cmake g++ make clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
  nlohmann-json3-dev
  g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 wine64 xvfb fonts-ipafont-gothic fonts-wine locales
  python3 python3-pefile imagemagick xdotool hyperfine
  help2man man-db dpkg-dev file zip unzip lintian strip-nondeterminism
  emscripten chromium
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_if_needed dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# The page test's puppeteer-core comes from npm; Debian's npm only where no npm came with the machine's Node.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_if_needed apt-get update -q
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ -n "${need_update:-}" ]; then
  sudo_if_needed apt-get update -q
fi

# The Wine tests run under ja_JP.UTF-8 and once more under en_US.UTF-8, as a user of an English system would
# (Wine's code page follows LANG; the programs' manifests ask for 932 under either), and Wine writes to a
# terminal in the charset of that locale, which must therefore exist.
for wanted in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8\$"; then
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null ||
      echo "$wanted.UTF-8 UTF-8" | sudo_if_needed tee -a /etc/locale.gen >/dev/null
    sudo_if_needed locale-gen
  fi
done
