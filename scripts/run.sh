#!/usr/bin/env bash
# Installs what building and starting the window needs, builds the window, starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
cmake -S . -B build/linux -G Ninja >/dev/null
cmake --build build/linux -j "$(nproc)" --target zagruzchik

program=build/linux/src/qt/zagruzchik
if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi
echo "No DISPLAY: starting the window on a virtual X display (xvfb-run), where it cannot be seen; end it with Ctrl+C." >&2
exec xvfb-run -a "$program"
