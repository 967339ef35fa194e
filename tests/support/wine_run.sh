#!/usr/bin/env bash
# Runs a program of the x86-64 Windows build under 64-bit Wine, in a Wine prefix and an X
# display (tests/support/headless_desktop.sh) of the test run's own, made on first use:
#   wine_run.sh --state DIR PROGRAM [ARGS...]
#   wine_run.sh --state DIR --display   prints the DISPLAY that the programs use
#   wine_run.sh --state DIR --stop      stops the Wine server and the display, removes the prefix
set -euo pipefail

[ "${1:-}" = --state ] || { echo "usage: $0 --state DIR PROGRAM [ARGS...] | --display | --stop" >&2; exit 2; }
state=$2
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)
headless_desktop=$(cd "$(dirname "$0")/../support" && pwd)/headless_desktop.sh
desktop=$state/desktop

export WINEPREFIX=$state/prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

stop() {
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
  bash "$headless_desktop" stop "$desktop"
  rm -rf "$WINEPREFIX"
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
  # The desktop's programs must not inherit the lock (fd 9). A black root (-br): until a window
  # paints, its part of the screen is black.
  DISPLAY=$(bash "$headless_desktop" start "$desktop" -screen 0 1024x768x24 -br 9>&-)
  export DISPLAY
  if [ ! -f "$WINEPREFIX/.ready" ]; then start_prefix; fi
) 9>"$state/lock"
DISPLAY=$(cat "$desktop/display")
export DISPLAY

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
