#!/usr/bin/env bash
# The Linux build, warnings as errors, and every test; then the same under ASan and UBSan,
# and what drives several converters at once under ThreadSanitizer (the tsan preset's
# targets and tests).
#   test-linux.sh [plain|sanitizer]   only the plain build, or only the sanitizers; all without an argument
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

build() {  # preset (CMakePresets.json)
  bash scripts/build.sh "$1"
  ctest --preset "$1" -j "$jobs"
}

builds=${1:-both}
case $builds in
  plain | sanitizer | both) ;;
  *) echo "usage: $0 [plain|sanitizer]" >&2; exit 2 ;;
esac
if [ "$builds" != sanitizer ]; then
  build linux
fi
if [ "$builds" != plain ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build sanitize
  TSAN_OPTIONS=halt_on_error=1 build tsan
fi
