#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the build tree's own prefix, code page 932, and the private
# X display that scripts/wine-session.sh started (tests that make windows need one).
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

exec wine "$@"
