#!/usr/bin/env bash
# Set-up and every test, stage by stage: what CI runs. Each stage opens with a heading; when one
# fails, the last line names it.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {  # name, command...
  local name=$1
  shift
  printf '\n==== %s ====\n' "$name"
  SECONDS=0
  if ! "$@"; then
    printf '\nFAILED in stage: %s\n' "$name"
    exit 1
  fi
  printf '==== %s: passed in %d s\n' "$name" "$SECONDS"
}

stage "Set-up" bash scripts/setup.sh
stage "Linux build and tests" bash scripts/test-linux.sh plain
stage "Linux sanitizer build and tests" bash scripts/test-linux.sh sanitizer
stage "Windows build and tests" bash scripts/test-windows.sh
stage "ARM builds and tests under qemu-user" bash scripts/test-cross.sh
stage "Packages" bash scripts/test-packages.sh
echo "All tests passed."
