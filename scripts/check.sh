#!/usr/bin/env bash
# The fast loop: installs what the Linux build and its tests need (setup.sh linux), builds the
# Linux preset (build/linux) and runs its tests. A few minutes; JOBS=N builds and tests with N
# jobs (all cores without it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh linux
exec bash scripts/test-linux.sh plain
