#!/usr/bin/env bash
# Starts Zagruzchik.exe beside the stand-in ftd2xx.dll under Wine and saves a picture of
# the screen with its window:  screenshot.sh WINE_RUN STATE EXE DLL PNG
set -euo pipefail
wine_run=$1 state=$2 exe=$3 dll=$4 png=$5

support=$(cd "$(dirname "$0")/../support" && pwd)
app=$(mktemp -d)
cp "$exe" "$dll" "$app/"
DISPLAY=$("$wine_run" --state "$state" --display)
export DISPLAY
"$wine_run" --state "$state" "$app/$(basename "$exe")" &
program=$!
trap 'rm -rf "$app"' EXIT

window=
deadline=$((SECONDS + 60))
until window=$(xdotool search --name '^Загрузчик$' 2>/dev/null) && [ -n "$window" ]; do
  kill -0 "$program" 2>/dev/null || { echo "FAIL: the program ended before its window appeared" >&2; exit 1; }
  [ $SECONDS -lt $deadline ] || { echo "FAIL: the window did not appear" >&2; exit 1; }
  sleep 0.1
done
window=${window%%$'\n'*}
bash "$support/wait_painted.sh" "$window"
mkdir -p "$(dirname "$png")"
import -window root -crop 640x400+0+0 "$png"
echo "saved $png"

# Asked to close, as by its close box, the program ends.
"$wine_run" --state "$state" taskkill /im "$(basename "$exe")" >/dev/null
deadline=$((SECONDS + 60))
while kill -0 "$program" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then echo "FAIL: the program did not end when asked to close" >&2; exit 1; fi
wait "$program"
