#!/usr/bin/env bash
# Installs what building and starting the window needs, builds the window, starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
bash scripts/build.sh linux zagruzchik
exec bash scripts/start-window.sh build/linux/src/qt/zagruzchik
