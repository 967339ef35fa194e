#!/usr/bin/env bash
# The Linux build, warnings as errors, and every test; then the same under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

build() {  # folder, extra cmake arguments...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DZAGRUZCHIK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure
}

build build/linux
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build build/sanitize -DZAGRUZCHIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
