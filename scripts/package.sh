#!/usr/bin/env bash
# Builds what a user installs: the Debian package from the Linux build (build/linux, prefix /usr)
# and the Windows zips and installers from the two cross builds (build/win32, build/win64; each
# build makes its installer with makensis). All of them land in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

generator=()
[ -f build/linux/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build/linux "${generator[@]}" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/linux -j "$(nproc)"
bash scripts/build-windows.sh

mkdir -p build/package
for dir in build/linux build/win32 build/win64; do
  cpack --config "$dir/CPackConfig.cmake" -B "$PWD/build/package" >/dev/null
done
rm -rf build/package/_CPack_Packages
for bits in 32 64; do
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win$bits/CMakeCache.txt)
  cp "build/win$bits/packaging/windows/Zagruzchik-$version-win$bits-setup.exe" build/package/
done
ls -l build/package/*.deb build/package/*.zip build/package/*-setup.exe
