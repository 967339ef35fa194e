#!/usr/bin/env bash
# Builds and prints the benchmark's figures: the real window under Xvfb and zagruzchik-send,
# side by side, against the emulated chip, paced at the line rate, stalled and unpaced; then
# zagruzchik-send to 1, 2 and 4 emulated converters at once, and the window to 1 and to 3;
# last, the line as the chip's transmit buffer saw it, with no load and with one and two busy
# programs per core. Takes about ten minutes; prints, never fails on a figure.
# "--only-devices" or "--only-line": that part alone (about a minute; about five minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux
bash scripts/setup.sh linux
bash scripts/build.sh linux zagruzchik zagruzchik-send emulated_ftdi net_wm_ping
PYTHONDONTWRITEBYTECODE=1 python3 bench/bench.py "$build/src/qt/zagruzchik" "$build/src/cli/zagruzchik-send" \
  "$PWD/$build/tests/support/emulated_ftdi/lib" src/qt/Unit1.ui "$build/tests/qt/e2e/net_wm_ping" "$@"
