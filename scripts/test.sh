#!/usr/bin/env bash
# Set-up and every test, stage by stage: what CI runs. Each stage opens with a heading; when one
# fails, the last line names it.
#   test.sh [arm64|armhf]...   the ARM builds and packages to test: arm64 without an argument, to
#                              keep within CI's time ('test.sh arm64 armhf' adds armhf)
set -euo pipefail
cd "$(dirname "$0")/.."
arm=("$@")
[ ${#arm[@]} -gt 0 ] || arm=(arm64)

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
stage "Set-up profiles on a fresh Debian 12" bash scripts/test-profiles.sh
stage "Linux build and tests" bash scripts/test-linux.sh plain
stage "Linux sanitizer build and tests" bash scripts/test-linux.sh sanitizer
stage "Windows build and tests" bash scripts/test-windows.sh
stage "ARM (${arm[*]}) builds and tests under qemu-user" bash scripts/test-cross.sh "${arm[@]}"
stage "Packages" bash scripts/test-packages.sh "${arm[@]}"
echo "All tests passed."
