#!/usr/bin/env bash
# Runs a command with qemu-user registered with the kernel's binfmt_misc for the given processors
# (aarch64, arm), so that ARM programs start like native ones, whole ARM systems in a chroot too.
# The registration is this run's own, under a name of its own, on a binfmt_misc mount of its own,
# and both go when the command ends, however it ends; other runs' registrations stay.
#   with-qemu.sh CPU... -- COMMAND [ARGUMENTS...]      (root, or sudo for the registration)
set -euo pipefail

cpus=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  cpus+=("$1")
  shift
done
if [ ${#cpus[@]} -eq 0 ] || [ $# -lt 2 ]; then
  echo "usage: $0 CPU... -- COMMAND [ARGUMENTS...]" >&2
  exit 2
fi
shift

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
binfmt=/proc/sys/fs/binfmt_misc
names=()
mounted=false
cleanup() {
  local name
  for name in "${names[@]}"; do
    if [ -e "$binfmt/$name" ]; then echo -1 | "${sudo[@]}" tee "$binfmt/$name" >/dev/null; fi
  done
  # The entries live as long as some mount of binfmt_misc does: this run's goes.
  if $mounted; then "${sudo[@]}" umount "$binfmt"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"${sudo[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
mounted=true
for cpu in "${cpus[@]}"; do
  # The line Debian's qemu-user packages give systemd-binfmt: Debian 12's qemu-user-static,
  # Debian 13's qemu-user. Its F flag opens the emulator now, so that it also runs in a chroot.
  conf=
  for candidate in /usr/lib/binfmt.d/qemu-$cpu.conf /usr/share/qemu/binfmt.d/qemu-$cpu.conf; do
    if [ -f "$candidate" ]; then conf=$candidate; break; fi
  done
  [ -n "$conf" ] || { echo "with-qemu: no qemu-user for $cpu (scripts/setup.sh installs it)" >&2; exit 1; }
  name=zagruzchik-$cpu-$$
  sed "s/^:qemu-$cpu:/:$name:/" "$conf" | "${sudo[@]}" tee "$binfmt/register" >/dev/null
  names+=("$name")
done
"$@"
