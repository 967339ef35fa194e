#!/usr/bin/env bash
# Starts the window program given on the desktop, or with no DISPLAY on a virtual X display.
#   start-window.sh PROGRAM
set -euo pipefail

if [ -n "${DISPLAY:-}" ]; then
  exec "$1"
fi
echo "No DISPLAY: starting the window on a virtual X display (xvfb-run), where it cannot be seen; end it with Ctrl+C." >&2
exec xvfb-run -a "$1"
