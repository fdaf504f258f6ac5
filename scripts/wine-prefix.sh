#!/usr/bin/env bash
# Makes a Wine prefix for Sorvane, or brings an existing one up to date: the one place that sets up the prefix of
# the run command and of the Wine tests.
#   wine-prefix.sh PREFIX
# The settings are applied again whenever this file has changed since they were last applied, so a prefix made
# before a change gets it too.
#  - Unmanaged windows: without a window manager Wine waits about 2 s whenever a window is hidden.
#  - "MS UI Gothic", the window's font, drawn with IPAPGothic (fonts-ipafont-gothic), whose widths fit the
#    layout; the default stand-in is wider and cuts the headings.
#  - Marlett, the symbol font of the caption buttons, in the prefix's own Fonts folder. Debian's Wine looks for
#    its own fonts in "Z:\usr\share\wine\../fonts", a name its file layer refuses, so the copy that fonts-wine
#    installs is never loaded; without it the buttons' codes "0", "1" and "r" are drawn in a text font.
set -eu

prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh" "$prefix"

marlett=/usr/share/wine/fonts/marlett.ttf
stamp=$WINEPREFIX/.sorvane-settings
wanted=$(sha256sum "$here/wine-prefix.sh" | cut -d' ' -f1)

[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] && exit 0

if [ ! -f "$marlett" ]; then
  echo "wine-prefix: $marlett is missing; install fonts-wine (scripts/setup.sh does)" >&2
  exit 1
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  timeout 120 wineserver -w || true  # a new prefix is written out when its first server exits
fi
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-prefix: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }

settings=$WINEPREFIX/sorvane-settings.reg
cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS UI Gothic"="IPAPGothic"
REG
# regedit has applied the settings when it returns; the server, persistent during a test session, keeps them.
wine regedit /S "$(winepath -w "$settings" 2>/dev/null)"
rm -f "$settings"

fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp "$marlett" "$fonts/marlett.ttf"

rm -f "$WINEPREFIX/.sorvane-ready"  # the marker of prefixes made before the settings were kept up to date
echo "$wanted" >"$stamp"
