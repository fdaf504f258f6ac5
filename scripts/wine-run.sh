#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the build tree's own prefix, code page 932, and the private
# X display that scripts/wine-session.sh started (tests that make windows need one).
# When Wine itself fails rather than the program (its server gone, so the program may never have run), a line
# saying so follows Wine's own output, so that a failing test names the cause.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
exe=$1
build=${SORVANE_WINE_BUILD:-$(cd "$(dirname "$exe")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)}

. "$here/wine-env.sh" "$build/wineprefix"
if [ -f "$build/wine-display" ]; then
  DISPLAY=$(cat "$build/wine-display")
  export DISPLAY
fi
"$here/wine-prefix.sh" "$WINEPREFIX"

# Whether a wineserver of this prefix is running: it carries the prefix in its environment.
server_running() {
  local pid
  for pid in $(pgrep -x wineserver64; pgrep -x wineserver); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

status=0
wine "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f "$build/wine-display" ] && ! server_running; then
  echo "wine-run: Wine itself failed, not necessarily the program: the wineserver of the test session is gone" \
    "(exit status $status; scripts/wine-session.sh start keeps it up)" >&2
fi
exit "$status"
