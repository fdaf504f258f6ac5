#!/usr/bin/env bash
# Sets up and takes down what the Wine tests of one build tree share: its prefix and a private Xvfb.
#   wine-session.sh start BUILD   prefix (scripts/wine-prefix.sh) and an Xvfb on a free display, recorded in BUILD/wine-display
#   wine-session.sh stop BUILD    ends the prefix's wineserver and that Xvfb
#   wine-session.sh prefix BUILD  only the prefix, made or brought up to date
set -eu

here=$(cd "$(dirname "$0")" && pwd)
action=$1
build=$(cd "$2" && pwd)
. "$here/wine-env.sh" "$build/wineprefix"

make_prefix() { "$here/wine-prefix.sh" "$WINEPREFIX"; }

start_display() {
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      echo ":$n" >"$build/wine-display"
      echo "$pid" >"$build/wine-xvfb.pid"
      return 0
    fi
  done
  echo "wine-session: no free X display" >&2
  return 1
}

case "$action" in
  prefix) make_prefix ;;
  start)
    "$0" stop "$build" || true
    make_prefix
    start_display
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    if [ -f "$build/wine-xvfb.pid" ]; then
      kill "$(cat "$build/wine-xvfb.pid")" 2>/dev/null || true
      rm -f "$build/wine-xvfb.pid"
    fi
    rm -f "$build/wine-display"
    ;;
  *) echo "usage: wine-session.sh start|stop|prefix BUILD" >&2; exit 2 ;;
esac
