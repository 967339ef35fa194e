#!/usr/bin/env bash
# Builds Zagruzchik.exe for Windows with Debian's mingw-w64: build/win32/src/win32/ for
# 32-bit x86 (the program as it ships) and build/win64/src/win32/ for x86-64, with the
# tests of the Windows program in build/win64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake \
  -DZAGRUZCHIK_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/win32 -j2
cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake \
  -DZAGRUZCHIK_WERROR=ON >/dev/null
cmake --build build/win64 -j2
ls -l build/win32/src/win32/Zagruzchik.exe build/win64/src/win32/Zagruzchik.exe
