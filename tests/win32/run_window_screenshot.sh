#!/usr/bin/env bash
# Starts Zagruzchik.exe (with the stand-in of the device tree's list) beside the stand-in
# ftd2xx.dll with three converters, sends two files to all three, chosen with Ctrl+A from the
# keyboard, and saves a picture of the screen with the run's window while one of them is
# still sending:  run_window_screenshot.sh WINE_RUN STATE EXE DLL PNG
set -euo pipefail
wine_run=$1 state=$2 exe=$3 dll=$4 png=$5

support=$(cd "$(dirname "$0")/../support" && pwd)
app=$(mktemp -d)
trap 'rm -rf "$app"' EXIT
cp "$exe" "$dll" "$app/"
mkdir "$app/Музыка"
head -c $((12 * 32768)) /dev/urandom >"$app/Музыка/01 Утро.mp3"
head -c $((5 * 32768)) /dev/urandom >"$app/Музыка/02 Полдень.mp3"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

DISPLAY=$("$wine_run" --state "$state" --display)
export DISPLAY
# Two converters take the stream at once; the third takes each block in 400 ms.
ZAGRUZCHIK_STANDIN_CONVERTERS=A5XK3RJT,B7Q2LMNP,C9R4TWXZ ZAGRUZCHIK_STANDIN_DEVICES=A5XK3RJT,B7Q2LMNP,C9R4TWXZ \
  ZAGRUZCHIK_STANDIN_FAULT_SERIAL=B7Q2LMNP ZAGRUZCHIK_STANDIN_DELAY_MS=400 \
  ZAGRUZCHIK_STANDIN_OUTPUT="$(windows_path "$app")\\stream.%s" \
  "$wine_run" --state "$state" "$app/$(basename "$exe")" \
  "$(windows_path "$app/Музыка/01 Утро.mp3")" "$(windows_path "$app/Музыка/02 Полдень.mp3")" &
program=$!

# The first visible window whose title matches, waiting for it.
window_named() {
  local found deadline=$((SECONDS + 60))
  until found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) && [ -n "$found" ]; do
    kill -0 "$program" 2>/dev/null || { echo "FAIL: the program ended before \"$1\" appeared" >&2; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "FAIL: \"$1\" did not appear" >&2; exit 1; }
    sleep 0.1
  done
  echo "${found%%$'\n'*}"
}

form=$(window_named '^Загрузчик$')
bash "$support/wait_painted.sh" "$form"
# Transmit has the focus: Space presses it. In the chooser, Ctrl+A takes all three, Return is OK.
xdotool windowactivate --sync "$form" key space
chooser=$(window_named '^Which converter\?$')
bash "$support/wait_painted.sh" "$chooser"
xdotool windowactivate --sync "$chooser" key ctrl+a
sleep 0.5
xdotool key Return
run=$(window_named '^Upload to several converters$')
# The two fast ones have sent both files; the slow one is in its first.
deadline=$((SECONDS + 60))
until [ "$(stat -c %s "$app/stream.A5XK3RJT" 2>/dev/null || echo 0)" -ge $((17 * 32768)) ] &&
      [ "$(stat -c %s "$app/stream.C9R4TWXZ" 2>/dev/null || echo 0)" -ge $((17 * 32768)) ] &&
      [ "$(stat -c %s "$app/stream.B7Q2LMNP" 2>/dev/null || echo 0)" -ge $((5 * 32768)) ]; do
  [ $SECONDS -lt $deadline ] || { echo "FAIL: the converters did not get their streams" >&2; exit 1; }
  sleep 0.2
done
bash "$support/wait_painted.sh" "$run"
mkdir -p "$(dirname "$png")"
import -window root "$png"
echo "saved $png"

# Asked to close, the program lets the slow converter finish its file and ends.
"$wine_run" --state "$state" taskkill /im "$(basename "$exe")" >/dev/null
deadline=$((SECONDS + 120))
while kill -0 "$program" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then echo "FAIL: the program did not end when asked to close" >&2; exit 1; fi
wait "$program"
