#!/usr/bin/env bash
# Configures a build folder from its preset in CMakePresets.json (linux, sanitize, tsan, win32,
# win64, arm64, armhf: each in build/NAME) and builds it, or only the targets named. Cache settings
# (-DNAME=VALUE) go on top of the preset's. JOBS=N builds with N jobs (all cores without it):
#   build.sh PRESET [-DNAME=VALUE]... [TARGET]...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

[ $# -ge 1 ] || { echo "usage: $0 PRESET [-DNAME=VALUE]... [TARGET]..." >&2; exit 2; }
preset=$1
shift
settings=()
targets=()
for argument in "$@"; do
  case $argument in
    -D*) settings+=("$argument") ;;
    *) targets+=(--target "$argument") ;;
  esac
done
cmake --preset "$preset" "${settings[@]}" >/dev/null
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
