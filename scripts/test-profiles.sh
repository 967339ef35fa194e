#!/usr/bin/env bash
# The set-up profiles hold what their scripts need: on one fresh Debian 12 system
# (scripts/fresh-system.sh), with a copy of this checkout, each profile is installed in its turn
# and what its scripts configure is configured: run (the window built and started), linux (the
# Linux preset with its tests), arm (both ARM presets, with their sysroots) and windows (both
# Windows presets), each of those two on linux's alone, then everything. A missing package fails
# with the profile's name and what CMake did not find. Needs root (sudo when not root).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "test-profiles: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  exec sudo JOBS="${JOBS:-}" bash "$0" "$@"
fi
source scripts/fresh-system.sh

start=$(date +%s)
SECONDS=0
# On disk beside its tarball: with every profile the system grows to some 5 GB, more than a /tmp
# in memory should hold.
TMPDIR=$fresh_cache fresh_system bookworm "$(dpkg --print-architecture)"
mkdir "$root/root/project"
git ls-files -z | tar --null -T - -cf - | tar -C "$root/root/project" -xf -
# The ARM sysroots: build-cross.sh's cache of this system, where the ARM stage finds them too.
cross_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zagruzchik-cross
mkdir -p "$cross_cache" "$root/root/.cache/zagruzchik-cross"
mount --bind "$cross_cache" "$root/root/.cache/zagruzchik-cross"
echo "A fresh Debian 12 system in $SECONDS s."

in_project() { in_chroot "cd /root/project && export JOBS=${JOBS:-} && $1"; }

# Profile $1 (setup.sh's argument; "" for everything): installed, then each of the commands
# after it run; the first that fails ends the check with what CMake or the command said.
profile() {
  local name=${1:-everything} step said log=$root/tmp/step.log
  shift
  SECONDS=0
  in_project "bash scripts/setup.sh $1" >"$log" 2>&1 || { cat "$log" >&2; fail "profile $name: setup.sh failed"; }
  local installed=$SECONDS
  shift
  for step in "$@"; do
    if ! in_project "$step" >"$log" 2>&1; then
      cat "$log" >&2
      # What CMake did not find, or else the command's last words ("xvfb-run: command not found").
      said=$(grep -A4 'CMake Error' "$log" | grep -v '^ *$' | head -n 6 | tr -s ' \n' ' ' || true)
      [ -n "$said" ] || said=$(tail -n 3 "$log" | tr -s ' \n' ' ')
      fail "profile $name: '${step%%$'\n'*}' failed: $said"
    fi
  done
  echo "Profile $name: installed in $installed s, configured in $((SECONDS - installed)) s."
}
# The window started as run.sh starts it (a virtual display: there is none) keeps running.
started='status=0; timeout 5 bash scripts/start-window.sh build/linux/src/qt/zagruzchik >/tmp/window.log 2>&1 || status=$?
  [ $status -eq 124 ] || { cat /tmp/window.log; echo "the window did not start (status $status)"; exit 1; }'

profile run run 'bash scripts/build.sh linux zagruzchik emulated_ftdi' "$started"
profile linux linux 'cmake --preset linux >/dev/null'
profile arm arm 'cmake --preset arm64 -DCMAKE_SYSROOT="$(bash scripts/build-cross.sh --sysroot arm64)" >/dev/null' \
  'cmake --preset armhf -DCMAKE_SYSROOT="$(bash scripts/build-cross.sh --sysroot armhf)" >/dev/null'
# Back to linux's packages, so that windows is held to its own.
in_project 'apt-get purge -y -qq --autoremove $(comm -13 <(bash scripts/setup.sh --list linux | sort) \
  <(bash scripts/setup.sh --list arm | sort)) >/dev/null' || fail "purging arm's own packages failed"
profile windows windows 'cmake --preset win32 >/dev/null' 'cmake --preset win64 >/dev/null'
# Everything: the scripts' configurations are the ones above; what it adds is run by the release
# check (test-packages.sh), on the machine the rest of test.sh runs on.
profile "" ""
echo "The set-up profiles hold what their scripts configure and start ($(($(date +%s) - start)) s)."
