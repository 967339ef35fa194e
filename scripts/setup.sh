#!/usr/bin/env bash
# Installs on Debian 12 or 13 (the systems it is tested on) what is missing, and only that:
#   setup.sh         everything that building and testing need (scripts/test.sh and the others)
#   setup.sh run     what building and starting the window needs (scripts/run.sh, scripts/demo.sh)
#   setup.sh linux   that and what the Linux build's tests need (scripts/bench.sh)
set -euo pipefail

# qemu-user's static emulators: Debian 12's qemu-user-static; on Debian 13 that package would also
# register them with the kernel for good, and qemu-user has them.
qemu=qemu-user
[ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ] || qemu=qemu-user-static

# Building the window and starting it, on a virtual display (xvfb-run) when there is none.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libftdi1-dev libusb-1.0-0-dev fonts-dejavu-core
  xvfb xauth
  # the window's translations (lupdate, lrelease, Qt6LinguistTools; python3 turns the Russian
  # one into the Windows program's table) and Qt's own, for the file dialog
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n python3
)
# The rest of the Linux build and its tests.
linux_test_packages=(
  # unit tests
  git googletest libgtest-dev
  # the window's tests and screenshots under Xvfb and openbox
  openbox xdotool x11-utils imagemagick
  # command-line sender
  libcli11-dev help2man
  # end-to-end tests of the window over the emulated FTDI chip
  python3 xclip libx11-dev
)
# Packages, the Windows and ARM builds and their tests.
other_packages=(
  # packages and the release check
  dpkg-dev file lintian debootstrap debian-archive-keyring appstream desktop-file-utils unzip
  # Windows programs (mingw-w64) and their tests under 64-bit Wine, Xvfb and openbox
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 fonts-wine
  # the Windows installers (NSIS), their release check (7-Zip reads them) and the Russian
  # locale that their test's pages are shown in under Wine
  nsis 7zip locales
  # ARM programs (Debian's cross compilers; the target's libraries go into a sysroot of the
  # build's own) and their tests under qemu-user
  crossbuild-essential-arm64 crossbuild-essential-armhf "$qemu"
)

case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  linux) packages=("${run_packages[@]}" "${linux_test_packages[@]}") ;;
  '') packages=("${run_packages[@]}" "${linux_test_packages[@]}" "${other_packages[@]}") ;;
  *) echo "usage: $0 [run|linux]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
