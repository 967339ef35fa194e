#!/usr/bin/env bash
# Builds Zagruzchik.exe for Windows with Debian's mingw-w64, each with the tests of the Windows
# program: build/win32/src/win32/ for 32-bit x86 (the program as it ships; its tests are built,
# never run, as this machine cannot execute 32-bit code) and build/win64/src/win32/ for x86-64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows
bash scripts/build.sh win32
bash scripts/build.sh win64
ls -l build/win32/src/win32/Zagruzchik.exe build/win64/src/win32/Zagruzchik.exe
