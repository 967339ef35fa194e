#!/usr/bin/env bash
# Builds and prints the benchmark's figures: the real window under Xvfb against the emulated
# chip, paced at the line rate and unpaced. Takes about two minutes; prints, never fails on a figure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZAGRUZCHIK_BUILD_DIR:-build/linux}
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target zagruzchik emulated_ftdi
python3 bench/bench.py "$build/src/qt/zagruzchik" "$PWD/$build/tests/support/emulated_ftdi/lib" res/Unit1.ui
