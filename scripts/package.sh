#!/usr/bin/env bash
# Builds what a user installs: the Debian packages from the Linux build (build/linux, prefix /usr)
# and from the ARM cross builds (build/arm64, build/armhf), and the Windows zips and installers
# from the two Windows cross builds (build/win32, build/win64; each build makes its installer
# with makensis). All land in build/package.
#   package.sh [arm64|armhf]...   the ARM packages named (both without an argument) and the rest
set -euo pipefail
cd "$(dirname "$0")/.."

arm=("$@")
[ ${#arm[@]} -gt 0 ] || arm=(arm64 armhf)

bash scripts/setup.sh

bash scripts/build.sh linux -DCMAKE_INSTALL_PREFIX=/usr
bash scripts/build-cross.sh "${arm[@]}"
bash scripts/build-windows.sh

mkdir -p build/package
for dir in build/linux "${arm[@]/#/build/}" build/win32 build/win64; do
  cpack --config "$dir/CPackConfig.cmake" -B "$PWD/build/package" >/dev/null
done
rm -rf build/package/_CPack_Packages
for bits in 32 64; do
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win$bits/CMakeCache.txt)
  cp "build/win$bits/packaging/windows/Zagruzchik-$version-win$bits-setup.exe" build/package/
done
ls -l build/package/*.deb build/package/*.zip build/package/*-setup.exe
