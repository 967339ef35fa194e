#!/usr/bin/env bash
# A desktop for the tests that need a display: Xvfb on a free display with the openbox window
# manager, ready once openbox takes windows.
#   headless_desktop.sh start DIR [XVFB_OPTION...]   prints its DISPLAY (":N") when it is ready
#   headless_desktop.sh stop DIR                     ends it
# Xvfb's options default to "-screen 0 1024x768x24". DIR holds the display's name (display), the
# pids (xvfb.pid, openbox.pid) and the two logs; start on a DIR whose desktop still runs prints
# its DISPLAY again, so that one DIR serves one caller at a time. Both programs run in sessions
# of their own, without the caller's standard streams, and outlive start; stop ends them. Every
# wait ends at one deadline, HEADLESS_DESKTOP_TIMEOUT seconds (120 unless set): on a loaded
# machine starting both has taken over 20 s.
set -euo pipefail

[ $# -ge 2 ] && { [ "$1" = start ] || [ "$1" = stop ]; } ||
  { echo "usage: $0 start DIR [XVFB_OPTION...] | stop DIR" >&2; exit 2; }
mode=$1 dir=$2
shift 2
timeout=${HEADLESS_DESKTOP_TIMEOUT:-120}
deadline=$((SECONDS + timeout))

alive() {  # PID: the process exists and has not ended (a zombie has)
  local state
  state=$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}

recorded() {  # NAME COMMAND: the pid in DIR/NAME.pid when that process still runs COMMAND
  local pid
  pid=$(cat "$dir/$1.pid" 2>/dev/null) && [[ $pid =~ ^[0-9]+$ ]] && alive "$pid" &&
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] && echo "$pid"
}

end() {  # PID...: SIGTERM, and SIGKILL to what still runs at the deadline
  local pid
  kill "$@" 2>/dev/null || true
  for pid in "$@"; do
    while alive "$pid" && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
    if alive "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
}

stop() {
  local pids=() pid
  pid=$(recorded openbox openbox) && pids+=("$pid")
  pid=$(recorded xvfb Xvfb) && pids+=("$pid")
  [ ${#pids[@]} -eq 0 ] || end "${pids[@]}"
  rm -f "$dir/display" "$dir/openbox.pid" "$dir/xvfb.pid" "$dir/displayfd"
}

if [ "$mode" = stop ]; then
  stop
  exit 0
fi

if [ -s "$dir/display" ] && recorded xvfb Xvfb >/dev/null && recorded openbox openbox >/dev/null; then
  cat "$dir/display"
  exit 0
fi
stop  # what a desktop that lost one of its programs left
mkdir -p "$dir"
[ $# -gt 0 ] || set -- -screen 0 1024x768x24
started=$EPOCHREALTIME
pids=()
fail() {  # MESSAGE
  local log
  echo "headless_desktop: $1" >&2
  for log in "$dir"/xvfb.log "$dir"/openbox.log; do
    if [ -s "$log" ]; then echo "$log:" && sed 's/^/  /' "$log"; fi >&2
  done
  end "${pids[@]}"
  rm -f "$dir/display" "$dir/openbox.pid" "$dir/xvfb.pid" "$dir/displayfd"
  exit 1
}

# Xvfb writes the number of the display it chose to fd 3 once it takes connections. Opened for
# reading and writing, the FIFO never blocks this end, whether Xvfb comes to open its own or not.
# -noreset: a server that resets when its last client leaves refuses openbox if the first poll
# below comes and goes before openbox connects.
mkfifo "$dir/displayfd"
exec {numbers}<>"$dir/displayfd"
setsid Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$dir/displayfd" {numbers}>&- </dev/null >"$dir/xvfb.log" 2>&1 &
pids+=($!)
echo $! >"$dir/xvfb.pid"
number=
until read -r -t 1 -u "$numbers" number && [[ $number =~ ^[0-9]+$ ]]; do
  alive "${pids[0]}" || fail "Xvfb ended"
  [ $SECONDS -lt $deadline ] || fail "Xvfb took no display within $timeout s"
done
exec {numbers}<&-
rm -f "$dir/displayfd"
display=:$number

DISPLAY=$display setsid openbox --sm-disable </dev/null >"$dir/openbox.log" 2>&1 &
pids+=($!)
echo $! >"$dir/openbox.pid"
# openbox announces itself (_NET_SUPPORTING_WM_CHECK) before it takes windows, and sets
# _NET_CLIENT_LIST on the root window once it does: a window mapped in between is never shown.
until [[ $(xprop -display "$display" -root _NET_CLIENT_LIST 2>/dev/null) == *"window id"* ]]; do
  alive "${pids[1]}" || fail "openbox ended"
  alive "${pids[0]}" || fail "Xvfb ended"
  [ $SECONDS -lt $deadline ] || fail "openbox took no windows within $timeout s"
  sleep 0.1
done
echo "$display" >"$dir/display"
took=$((${EPOCHREALTIME//[^0-9]/} - ${started//[^0-9]/}))
printf 'headless_desktop: %s ready after %d.%01d s\n' "$display" $((took / 1000000)) $((took % 1000000 / 100000)) >&2
echo "$display"
