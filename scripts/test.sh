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
# ARM: arm64 here; armhf, to keep within CI's time, by 'test-cross.sh armhf' and 'test-packages.sh'.
stage "ARM (arm64) build and tests under qemu-user" bash scripts/test-cross.sh arm64
stage "Packages" bash scripts/test-packages.sh arm64
echo "All tests passed."
