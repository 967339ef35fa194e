#!/usr/bin/env bash
# Runs a program of the x86-64 Windows build under 64-bit Wine, in a Wine prefix and an X
# display (Xvfb with openbox) of the test run's own, made on first use:
#   wine_run.sh --state DIR PROGRAM [ARGS...]
#   wine_run.sh --state DIR --display   prints the DISPLAY that the programs use
#   wine_run.sh --state DIR --stop      stops the Wine server and the display, removes the prefix
set -euo pipefail

[ "${1:-}" = --state ] || { echo "usage: $0 --state DIR PROGRAM [ARGS...] | --display | --stop" >&2; exit 2; }
state=$2
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX=$state/prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

stop() {
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
  for name in openbox xvfb; do
    if [ -f "$state/$name.pid" ]; then
      kill "$(cat "$state/$name.pid")" 2>/dev/null || true
      rm -f "$state/$name.pid"
    fi
  done
  rm -rf "$WINEPREFIX" "$state/display"
}

start_display() {
  rm -f "$state/display"
  # The children must not inherit the lock (fd 9) or ctest's pipes.
  setsid Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 9>&- &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.05; done
  [ -s "$state/display" ] || { echo "Xvfb did not start; see $state/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(tr -d '\n' <"$state/display")
  setsid openbox </dev/null >"$state/openbox.log" 2>&1 9>&- &
  echo $! >"$state/openbox.pid"
  # openbox takes windows once it has set _NET_CLIENT_LIST.
  for _ in $(seq 200); do xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
}

start_prefix() {
  # A persistent server keeps each program's start short; --stop ends it.
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p 9>&- </dev/null >"$state/wineserver.log" 2>&1 || true  # or it already runs
  # No Mono or Gecko installer: the programs need neither. Its status says nothing useful
  # (it fails to find the 32-bit rundll32 that this machine cannot run).
  WINEDLLOVERRIDES="mscoree=;mshtml=" "$wine" wineboot -i </dev/null >"$state/wineboot.log" 2>&1 9>&- || true
  [ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "wineboot made no prefix; see $state/wineboot.log" >&2; exit 1; }
  touch "$WINEPREFIX/.ready"
}

if [ "${1:-}" = --stop ]; then
  exec 9>"$state/lock"
  flock 9
  stop
  exit 0
fi

(
  flock 9
  if [ ! -s "$state/display" ] || ! kill -0 "$(cat "$state/xvfb.pid" 2>/dev/null)" 2>/dev/null; then start_display; fi
  export DISPLAY=:$(tr -d '\n' <"$state/display")
  if [ ! -f "$WINEPREFIX/.ready" ]; then start_prefix; fi
) 9>"$state/lock"
export DISPLAY=:$(tr -d '\n' <"$state/display")

if [ "${1:-}" = --display ]; then
  echo "$DISPLAY"
  exit 0
fi
# Windows processes that the program starts (the desktop among them) inherit its output
# and may outlive it: they get files, so that whoever reads this script's output (ctest)
# is done when the program is.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
status=0
"$wine" "$@" >"$output/stdout" 2>"$output/stderr" || status=$?
cat "$output/stdout"
cat "$output/stderr" >&2
exit $status
