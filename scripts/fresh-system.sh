# A fresh Debian system in a chroot, as a new user's machine would be: debootstrap's minbase of a
# release for an architecture (another than this machine's runs under qemu-user, registered by the
# caller), made once and cached as a tarball; the downloaded packages are cached beside it, so
# that a second run is quick. Sourced by scripts/test-packages.sh and scripts/test-profiles.sh;
# runs as root.
#   fresh_system SUITE ARCH   makes it in $root (removed, with its mounts, when the shell exits)
#   in_chroot COMMAND         runs COMMAND there under bash -euo pipefail, with a clean environment

fresh_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zagruzchik-release
# The Debian releases by their code names, and this system's.
declare -A release_number=([bookworm]=12 [trixie]=13)
this_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")

fresh_system() {
  local suite=$1 arch=$2 tarball mirror system
  system="Debian ${release_number[$suite]} ($arch)"
  mkdir -p "$fresh_cache/$suite-$arch-archives"
  tarball=$fresh_cache/$suite-$arch-minbase.tar
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  root=$(mktemp -d "${TMPDIR:-/tmp}/zagruzchik-chroot.XXXXXX")  # global: the exit trap needs it
  chmod 755 "$root"
  cleanup() {  # every mount inside the system, the deepest first, then the system
    local m
    for m in $(awk -v root="$root/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r); do
      if mountpoint -q "$m"; then umount -R -l "$m"; fi
    done
    rm -rf --one-file-system "$root"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  if [ ! -f "$tarball" ]; then
    echo "Making the fresh $system system (once; it is cached in $fresh_cache)..."
    SECONDS=0
    debootstrap --arch="$arch" --variant=minbase "$suite" "$root" "$mirror" >"$fresh_cache/$suite-$arch-debootstrap.log" 2>&1 \
      || fail "debootstrap failed: see $fresh_cache/$suite-$arch-debootstrap.log"
    rm -rf "${root:?}"/var/cache/apt/archives/*.deb
    tar -C "$root" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    echo "Made in $SECONDS s."
  else
    tar -C "$root" -xf "$tarball"
  fi
  # This system's sources where they are of the same release (with its updates); another
  # release keeps the sources debootstrap gave it.
  if [ "$suite" = "$this_suite" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
    rm -f "$root/etc/apt/sources.list"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  # Only the downloaded archives are kept between runs.
  mount --bind "$fresh_cache/$suite-$arch-archives" "$root/var/cache/apt/archives"
  # apt's download sandbox (user _apt) does not work in this chroot; downloads run as root. A
  # throw-away system needs no fsync after every file dpkg unpacks.
  echo 'APT::Sandbox::User "root";' >"$root/etc/apt/apt.conf.d/90sandbox"
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
}

in_chroot() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$1" </dev/null
}
