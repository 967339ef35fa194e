#!/usr/bin/env bash
# Builds the Linux programs for ARM with Debian's cross compilers: build/arm64 (64-bit: Raspberry
# Pi 3 and later under a 64-bit system) with the tests that run under the emulator (the core's,
# the form behaviour's, the driver's, the command line's), and build/armhf (32-bit ARMv7:
# Raspberry Pi 2 and later under a 32-bit system), the programs only.
# Qt 6, libftdi1 and libusb for the target come from this release's Debian archive into a sysroot
# of their own (cached), not into this system: libftdi1-dev cannot be installed for two
# architectures at once, and foreign Qt libraries would tie this system's own to their versions.
#   build-cross.sh [arm64|armhf]...   both without an argument
#   build-cross.sh --sysroot ARCH     makes the sysroot alone (cached) and prints its path
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zagruzchik-cross
# What the target's side of the build needs. The tools that run during the build (moc, uic, rcc,
# lrelease, help2man) are this system's: Qt finds its own tool packages there (qt6-tools-dev holds
# only such a package, Qt6LinguistTools, and is left out so that Qt does not take the target's).
sysroot_packages=(qt6-base-dev libgl-dev libftdi1-dev libusb-1.0-0-dev libcli11-dev libgtest-dev)

# The sysroot for Debian architecture $1 of this system's release, made once: the packages and
# everything they depend on, unpacked (not installed: nothing of the target runs), with absolute
# symbolic links made relative so that they stay inside it, and the packages' symbols and shlibs
# files in DEBIAN/, where dpkg-shlibdeps looks for those of libraries that no installed package
# owns. Prints its path.
sysroot() {
  local arch=$1 suite mirror dir root want deb
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  dir=$cache/$suite-$arch
  root=$dir/root
  want="$suite $arch ${sysroot_packages[*]}"
  if [ "$(cat "$dir/ready" 2>/dev/null)" = "$want" ]; then
    echo "$root"
    return
  fi
  echo "Making the $arch sysroot of Debian $suite (once; it is cached in $dir)..." >&2
  rm -rf "$dir"
  mkdir -p "$dir"/apt/{etc/apt.conf.d,etc/preferences.d,etc/sources.list.d,lists/partial,archives/partial} "$root/DEBIAN"
  : >"$dir/apt/status"
  printf 'deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' \
    "$mirror" "$suite" "$mirror" "$suite-updates" >"$dir/apt/etc/sources.list"
  printf 'deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security %s-security main\n' \
    "$suite" >>"$dir/apt/etc/sources.list"
  # apt of its own: its lists, its (empty) status, one architecture; downloads only.
  cat >"$dir/apt/apt.conf" <<EOF
Dir::Etc "$dir/apt/etc/";
Dir::State::Lists "$dir/apt/lists/";
Dir::State::status "$dir/apt/status";
Dir::Cache "$dir/apt/";
Dir::Cache::archives "$dir/apt/archives/";
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Acquire::Languages "none";
Debug::NoLocking "true";
EOF
  APT_CONFIG=$dir/apt/apt.conf apt-get update -qq >"$dir/apt.log" 2>&1 \
    && APT_CONFIG=$dir/apt/apt.conf apt-get install -qq -y --download-only "${sysroot_packages[@]}" >>"$dir/apt.log" 2>&1 \
    || { cat "$dir/apt.log" >&2; echo "build-cross: downloading the $arch packages failed" >&2; return 1; }
  for deb in "$dir"/apt/archives/*.deb; do
    dpkg-deb -x "$deb" "$root"
    dpkg-deb --ctrl-tarfile "$deb" | tar -x -O --wildcards './symbols' >>"$root/DEBIAN/symbols" 2>/dev/null || true
    dpkg-deb --ctrl-tarfile "$deb" | tar -x -O --wildcards './shlibs' >>"$root/DEBIAN/shlibs" 2>/dev/null || true
  done
  # Debian 13's packages ship everything under /usr, the root's /lib, /bin and /sbin being the
  # system's links to it: made here too, for the loader that the target's programs name
  # (/lib/ld-linux-*.so.*).
  local link target
  for link in bin sbin lib; do
    [ -e "$root/$link" ] || [ ! -d "$root/usr/$link" ] || ln -s "usr/$link" "$root/$link"
  done
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
  done < <(find "$root" -type l -lname '/*' -print0)
  rm -rf "$dir/apt" "$root"/usr/share/{doc,info,locale,man}
  echo "$want" >"$dir/ready"
  echo "$root"
}

if [ "${1:-}" = --sysroot ] && [ $# -eq 2 ] && [[ $2 == arm64 || $2 == armhf ]]; then
  sysroot "$2"
  exit 0
fi
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(arm64 armhf)
for arch in "${archs[@]}"; do
  # Each has its preset in CMakePresets.json, with its toolchain file and folder build/ARCH.
  case $arch in
    arm64 | armhf) ;;
    *) echo "usage: $0 [arm64|armhf]..." >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh arm
for arch in "${archs[@]}"; do
  root=$(sysroot "$arch")
  bash scripts/build.sh "$arch" -DCMAKE_SYSROOT="$root"
done
