#!/usr/bin/env bash
# Builds and prints the benchmark's figures: the real window under Xvfb against the emulated
# chip, paced at the line rate and unpaced, and the command line sending to 1, 2 and 4
# emulated converters at once. Takes about three minutes; prints, never fails on a figure.
# "--only devices" (or paced, unpaced) runs only those parts.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZAGRUZCHIK_BUILD_DIR:-build/linux}
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target zagruzchik zagruzchik-send emulated_ftdi
python3 bench/bench.py "$build/src/qt/zagruzchik" "$PWD/$build/tests/support/emulated_ftdi/lib" res/Unit1.ui \
  "$build/src/cli/zagruzchik-send" "$@"
