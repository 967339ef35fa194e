#!/usr/bin/env bash
# Installs on Debian 12 or 13 (the systems it is tested on) what a profile needs that is missing,
# and only that. Each profile holds what its scripts need (scripts/test-profiles.sh keeps them so):
#   setup.sh run       building and starting the window (run.sh, demo.sh)
#   setup.sh linux     run's, and the Linux build with its tests (check.sh, bench.sh, test-linux.sh)
#   setup.sh windows   linux's, and the Windows builds with their tests under Wine (build-windows.sh,
#                      test-windows.sh)
#   setup.sh arm       linux's, and the ARM cross builds with their tests under qemu-user
#                      (build-cross.sh, test-cross.sh)
#   setup.sh           everything: all of the above and the release check (test.sh, package.sh)
#   setup.sh --list PROFILE   prints the profile's packages, one a line, and installs nothing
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
linux_packages=(
  # unit tests
  git googletest libgtest-dev
  # the window's tests and screenshots under Xvfb and openbox
  openbox xdotool x11-utils imagemagick
  # command-line sender
  libcli11-dev help2man
  # end-to-end tests of the window over the emulated FTDI chip
  xclip libx11-dev
  # the menu entry's test
  desktop-file-utils
)
# Windows programs (mingw-w64) and their tests under 64-bit Wine, Xvfb and openbox; the Windows
# installers (NSIS), their release check (7-Zip reads them) and the Russian locale that their
# test's pages are shown in under Wine.
windows_packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 fonts-wine
  nsis 7zip locales
)
# ARM programs (Debian's cross compilers; the target's libraries go into a sysroot of the build's
# own) and their tests under qemu-user.
arm_packages=(crossbuild-essential-arm64 crossbuild-essential-armhf "$qemu")
# The packages and the release check: fresh systems for the packages, lintian, the metainfo's
# and the zips' checks.
release_packages=(dpkg-dev file lintian debootstrap debian-archive-keyring appstream unzip)

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  linux) packages=("${run_packages[@]}" "${linux_packages[@]}") ;;
  windows) packages=("${run_packages[@]}" "${linux_packages[@]}" "${windows_packages[@]}") ;;
  arm) packages=("${run_packages[@]}" "${linux_packages[@]}" "${arm_packages[@]}") ;;
  '') packages=("${run_packages[@]}" "${linux_packages[@]}" "${windows_packages[@]}" "${arm_packages[@]}"
                "${release_packages[@]}") ;;
  *) echo "usage: $0 [--list] [run|linux|windows|arm]" >&2; exit 2 ;;
esac
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing (set-up ${1:-for everything}): ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
