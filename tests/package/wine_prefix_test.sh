#!/usr/bin/env bash
# A prefix set up before scripts/wine-prefix.sh last changed gets its settings again: here the build tree's
# prefix, with its font settings taken away and an old record of them, as a prefix of an earlier set-up has.
#   wine_prefix_test.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
. "$root/scripts/wine-env.sh" "$build/wineprefix"
# The session's display: the Wine processes started here are the ones the next tests' windows join.
if [ -f "$build/wine-display" ]; then
  DISPLAY=$(cat "$build/wine-display")
  export DISPLAY
fi
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'

"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
rm -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
wine reg delete "$substitutes" /v 'MS UI Gothic' /f >/dev/null 2>&1
echo "settings of an earlier set-up" >"$WINEPREFIX/.sorvane-settings"

"$root/scripts/wine-prefix.sh" "$WINEPREFIX"

status=0
cmp -s /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ||
  { echo "wine prefix: Marlett was not put back"; status=1; }
wine reg query "$substitutes" /v 'MS UI Gothic' 2>/dev/null | grep -q IPAPGothic ||
  { echo "wine prefix: MS UI Gothic is not drawn with IPAPGothic again"; status=1; }
[ $status -eq 0 ] && echo "wine prefix: an outdated prefix got Marlett and the font substitute back"
exit $status
