#!/usr/bin/env bash
# Builds Zagruzchik.exe for Windows with Debian's mingw-w64, each with the tests of the Windows
# program: build/win32/src/win32/ for 32-bit x86 (the program as it ships; its tests are built,
# never run, as this machine cannot execute 32-bit code) and build/win64/src/win32/ for x86-64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
for target in win32:i686 win64:x86_64; do
  dir=build/${target%%:*}
  # BUILD_TESTING=ON also for folders that an older version of this script configured without.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-${target#*:}-w64-mingw32.cmake" \
    -DZAGRUZCHIK_WERROR=ON -DBUILD_TESTING=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)"
done
ls -l build/win32/src/win32/Zagruzchik.exe build/win64/src/win32/Zagruzchik.exe
