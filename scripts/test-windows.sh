#!/usr/bin/env bash
# Builds both Windows programs, checks them where they stand and runs the x86-64 one and
# the core's tests under 64-bit Wine, in a Wine prefix made for this run and removed after.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

bash scripts/build-windows.sh
state=build/win64/wine
tests/support/wine_run.sh --state "$state" --stop  # what an interrupted run left
trap 'tests/support/wine_run.sh --state "$state" --stop' EXIT
ctest --preset win64 -j "$jobs"
echo "Windows: the x86-64 build ran under Wine; the i686 build, its tests built, was checked where" \
  "it stands (this machine cannot execute 32-bit code). Screenshot: build/win64/artifacts/window.png"
