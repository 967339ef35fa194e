#!/usr/bin/env bash
# The ARM builds (scripts/build-cross.sh) tested on this machine under qemu-user: for arm64 the
# tests of the core, the form behaviour, the driver and the command line, end to end against the
# emulated chip built for arm64 as well; for each, the stream that zagruzchik-send --output
# writes of a sample track, byte for byte against the one computed independently.
#   test-cross.sh [arm64|armhf]...   both without an argument
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(arm64 armhf)
bash scripts/build-cross.sh "${archs[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/zagruzchik-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

cache_value() { sed -n "s/^$2:[A-Z]*=//p" "build/$1/CMakeCache.txt"; }
for arch in "${archs[@]}"; do
  root=$(cache_value "$arch" CMAKE_SYSROOT)
  qemu=$(cache_value "$arch" ZAGRUZCHIK_QEMU)
  sample=$(python3 tests/support/expected_stream.py "$work")
  "$qemu" -L "$root" "build/$arch/src/cli/zagruzchik-send" --output "$work/sent.stream" "$work/$sample"
  cmp "$work/expected.stream" "$work/sent.stream" || { echo "test-cross: $arch: --output wrote another stream" >&2; exit 1; }
  echo "$arch: zagruzchik-send --output wrote the expected stream under $qemu."
  if [ "$arch" = arm64 ]; then
    # The end-to-end tests start zagruzchik-send themselves: the kernel runs it through qemu.
    QEMU_LD_PREFIX=$root bash scripts/with-qemu.sh aarch64 -- \
      ctest --preset arm64 -j "$jobs"
  fi
done
