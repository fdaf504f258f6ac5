#!/usr/bin/env bash
# Sets up and takes down what the Wine tests of one build tree share: its prefix, its wineserver and a private Xvfb.
#   wine-session.sh start BUILD   prefix (scripts/wine-prefix.sh), a persistent wineserver for it, and an Xvfb on a
#                                 free display, recorded in BUILD/wine-display
#   wine-session.sh stop BUILD    ends the prefix's wineserver (and every Wine program of the prefix) and that Xvfb
#   wine-session.sh server BUILD  the prefix and its persistent wineserver only, on the $DISPLAY already chosen,
#                                 for a script that ends it itself with `wineserver -k`
#   wine-session.sh prefix BUILD  only the prefix, made or brought up to date
# The server is kept up for the whole session: left to itself it exits a few seconds after the prefix's last
# program, and a wine started just as it exits dies ("wine client error:0: recvmsg: Connection reset by peer")
# before its program runs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
action=$1
build=$(cd "$2" && pwd)
. "$here/wine-env.sh" "$build/wineprefix"

make_prefix() { "$here/wine-prefix.sh" "$WINEPREFIX"; }

# Starts the prefix's wineserver persistent. One that is already up without being persistent (the prefix's
# set-up has just run a program) is waited out first: a second server cannot start beside it.
start_server() {
  if ! wineserver -p 2>/dev/null; then
    timeout 30 wineserver -w 2>/dev/null || true
    if ! wineserver -p 2>/dev/null; then
      echo "wine-session: the wineserver of $WINEPREFIX could not be started persistent" >&2
      return 1
    fi
  fi
}

# The prefix's own services and desktop start with its first program and, the server kept up, live as long as it.
# Started here they hold only /dev/null: started by a test's program they would hold that test's output open, and
# the test would never end. They take the display they start with, so it is chosen first.
start_services() {
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Xvfb writes its pid into the display's lock file: only a display whose lock names our Xvfb is ours, even when
# another session started one on the same number at the same moment.
start_display() {
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$pid" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$pid" ] &&
      [ -e "/tmp/.X11-unix/X$n" ]; then
      echo ":$n" >"$build/wine-display"
      echo "$pid" >"$build/wine-xvfb.pid"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
  done
  echo "wine-session: no free X display" >&2
  return 1
}

case "$action" in
  prefix) make_prefix ;;
  server)
    make_prefix
    start_server
    start_services
    ;;
  start)
    "$0" stop "$build" || true
    make_prefix
    start_server
    start_display
    DISPLAY=$(cat "$build/wine-display") start_services
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    if [ -f "$build/wine-xvfb.pid" ]; then
      kill "$(cat "$build/wine-xvfb.pid")" 2>/dev/null || true
      rm -f "$build/wine-xvfb.pid"
    fi
    rm -f "$build/wine-display"
    ;;
  *) echo "usage: wine-session.sh start|stop|server|prefix BUILD" >&2; exit 2 ;;
esac
