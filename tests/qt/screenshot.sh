#!/usr/bin/env bash
# Starts the real program under Xvfb with the openbox window manager, photographs the
# screen once the window is up, and checks the window's title, position and outer size.
# Usage: screenshot.sh PROGRAM PNG
set -euo pipefail
program=$1
shot=$2
mkdir -p "$(dirname "$shot")"

support=$(cd "$(dirname "$0")/../support" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  bash "$support/headless_desktop.sh" stop "$work/desktop"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A black root (-br): until the window paints, its part of the screen is black.
DISPLAY=$(bash "$support/headless_desktop.sh" start "$work/desktop" -screen 0 640x400x24 -br)
export DISPLAY

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Загрузчик$') || {
  echo "The window did not appear:" >&2
  cat "$work/program.log" >&2
  exit 1
}
window=${window%%$'\n'*}
# Outer geometry: the client's place on the screen widened by the frame's extents.
measure() {
  local info extents left right top bottom x y width height
  info=$(xwininfo -id "$window") || return 1
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
  [[ $extents == *=* ]] || return 1
  read -r left right top bottom <<<"$(sed 's/.*= //; s/,//g' <<<"$extents")"
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  height=$(sed -n 's/^ *Height: *//p' <<<"$info")
  outer="$((width + left + right))x$((height + top + bottom))"
  position="$((x - left)),$((y - top))"
  summary="client ${width}x${height} at $x,$y; frame extents $left $right $top $bottom; outer $outer at $position"
}
# The window manager frames the window, then the program fits its outer size.
outer='' position='' summary='not framed'
deadline=$((SECONDS + 60))
until measure && [ "$outer" = 340x212 ] && [ "$position" = 192,107 ]; do
  [ $SECONDS -lt $deadline ] || break
  sleep 0.1
done
bash "$support/wait_painted.sh" "$window"
kill -0 "$program_pid" || { echo "The program ended:" >&2; cat "$work/program.log" >&2; exit 1; }
import -window root "$shot"
echo "window $window: $summary; screenshot $shot"
status=0
[ "$outer" = 340x212 ] || { echo "outer size '$outer', expected 340x212" >&2; status=1; }
[ "$position" = 192,107 ] || { echo "position '$position', expected 192,107" >&2; status=1; }
exit $status
