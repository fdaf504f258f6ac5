#!/usr/bin/env bash
# Builds Sorvane for Windows and opens it under Wine, on the save file given or on a demo save made for it
# (build/win32/demo/demo-save.bin, with demo quest files beside it to write into its slots).
#   scripts/run.sh [SAVE.bin]
# With $DISPLAY set the window opens there. Without one, a private Xvfb shows it long enough for a screenshot of
# the window, build/win32/screenshot.png, and the program is then closed.
#   scripts/run.sh --web [PORT]
# Builds the page instead and serves it on this machine only (127.0.0.1, port 8016 unless given) with Python's
# http.server, with a demo save and demo quest files beside it (demo/) to open in the page; Ctrl+C stops the server.
# Served so, the page is installable and works offline after one visit; after a rebuild it offers the new version.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

if [ "${1:-}" = "--web" ]; then
  port=${2:-8016}
  # The module's minifier, as web/package-lock.json pins it.
  npm ci --prefix web --no-audit --no-fund >/dev/null
  cmake --preset web
  cmake --build --preset web --target sorvane_web sorvane_page_html
  site=$root/build/web/web/page
  mkdir -p "$site/demo"
  python3 scripts/make_demo_save.py "$site/demo/demo-save.bin"
  echo "run: the page is at http://127.0.0.1:$port/ (demo files to try it with: http://127.0.0.1:$port/demo/)"
  echo "run: it also works opened from the folder: file://$site/index.html"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi

cmake --preset win32
cmake --build --preset win32

build=$root/build/win32
exe=$build/app/Sorvane.exe
if [ $# -ge 1 ]; then
  save=$(realpath "$1")
else
  save=$build/demo/demo-save.bin
  mkdir -p "$build/demo"
  python3 scripts/make_demo_save.py "$save"
fi

. scripts/wine-env.sh "$build/wineprefix"
# The prefix's wineserver kept up while the window runs, and ended with what this script started. Started only
# once the display is chosen: the Wine processes it starts keep the display they began with.
windows_path() { winepath -w "$1" 2>/dev/null || echo "$1"; }

if [ -n "${DISPLAY:-}" ]; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
  scripts/wine-session.sh server "$build"
  wine "$exe" "$(windows_path "$save")"
  exit
fi

# No display: a private one, just long enough to see what the window shows.
display=
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] && continue
  display=:$n
  break
done
[ -n "$display" ] || { echo "run: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
stop() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT
export DISPLAY=$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
scripts/wine-session.sh server "$build"

wine "$exe" "$(windows_path "$save")" &
window=
for _ in $(seq 120); do
  window=$(xdotool search --onlyvisible --name '^Sorvane' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "run: the window did not appear" >&2; exit 1; }
# The window is painted once two looks a moment apart show the same picture, and more than a blank; a busy
# machine only takes longer.
shot=$build/screenshot.png
previous=$(mktemp --suffix=.png)
for _ in $(seq 60); do
  sleep 0.5
  import -window "$window" "$shot"
  if [ -s "$previous" ] && [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = 0 ] &&
    [ "$(convert "$shot" -format %k info:)" -gt 8 ]; then
    break
  fi
  cp "$shot" "$previous"
done
rm -f "$previous"
echo "run: screenshot of the window in $shot"
