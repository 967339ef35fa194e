#!/usr/bin/env bash
# Set-up and build, then start the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/linux -G Ninja >/dev/null
cmake --build build/linux
