#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 or Ubuntu, and only what is missing.
set -euo pipefail

packages=(
  # build and unit tests
  build-essential cmake ninja-build pkg-config git googletest libgtest-dev
  # Qt window, its tests and the screenshot under Xvfb
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth openbox xdotool x11-utils imagemagick fonts-dejavu-core
  # the window's translations (lupdate, lrelease, Qt6LinguistTools) and Qt's own
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # command-line sender
  libcli11-dev help2man libftdi1-dev libusb-1.0-0-dev
  # end-to-end tests of the window over the emulated FTDI chip
  python3 xclip
  # packages and the release check
  dpkg-dev file lintian debootstrap debian-archive-keyring appstream desktop-file-utils unzip
  # Windows programs (mingw-w64) and their tests under 64-bit Wine, Xvfb and openbox
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
