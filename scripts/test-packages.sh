#!/usr/bin/env bash
# The release check, run after the other stages: builds the .debs (amd64, arm64, armhf) and the two
# zips from the builds those stages tested, checks what they hold, runs lintian, and installs, runs
# and purges the .debs on fresh systems (debootstrap chroots; needs root, through sudo when not
# root): the amd64 package on Debian 12 and 13 (built on Debian 13: on Debian 13), the arm64
# package on an arm64 system of the build's release, under qemu-user.
#   test-packages.sh [arm64|armhf]...   the ARM packages named (both without an argument)
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "test-packages: $*" >&2; exit 1; }
source scripts/fresh-system.sh

# ---------------------------------------------------------------------------------------------
# On a fresh system of Debian release $1 (bookworm, trixie) for architecture $2 (another than
# this machine's runs under qemu-user, registered by the caller): install the .deb $3 with apt,
# run, check the maintainer scripts, purge, look for leftovers. Runs as root.
chroot_check() {
  local suite=$1 arch=$2 deb=$3 system
  system="Debian ${release_number[$suite]} ($arch)"
  fresh_system "$suite" "$arch"
  cp "$deb" "$root/tmp/"
  chmod 644 "$root/tmp/${deb##*/}"

  # Every path on the system but the ones that change on their own: apt's and dpkg's books, and
  # the caches that dpkg triggers make of the icon and desktop-file folders.
  tree() {
    in_chroot 'find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/cache -o -path /var/log \
      -o -path /var/lib/apt -o -path /var/lib/dpkg \) -prune -o \
      \( -name icon-theme.cache -o -name mimeinfo.cache \) -o -print | sort'
  }

  echo "apt-get install on a fresh $system system..."
  SECONDS=0
  # Without the recommended packages, what follows shows that the package's own dependencies are
  # enough (and it takes a fifth of the time: about 90 packages instead of 190).
  in_chroot 'apt-get update -qq && apt-get install -y -qq --no-install-recommends ./tmp/zagruzchik_*.deb >/dev/null'
  in_chroot 'zagruzchik-send --help' >"$root/tmp/help.txt" || fail "zagruzchik-send --help failed on the fresh system"
  grep -q -- '--name' "$root/tmp/help.txt" || fail "zagruzchik-send --help printed no usage"
  # Every library the two programs need came with the package's dependencies.
  if in_chroot 'ldd /usr/bin/zagruzchik /usr/bin/zagruzchik-send' | grep 'not found'; then
    fail "libraries missing on the fresh system"
  fi
  # The stream of a sample track, byte for byte as computed independently.
  local sample
  sample=$(python3 tests/support/expected_stream.py "$root/tmp")
  in_chroot "zagruzchik-send --output /tmp/sent.stream '/tmp/$sample'" || fail "zagruzchik-send --output failed on the fresh system"
  cmp "$root/tmp/expected.stream" "$root/tmp/sent.stream" || fail "zagruzchik-send --output wrote another stream on the fresh system"
  # The window starts with what apt brought (offscreen: there is no display) and keeps running;
  # under the emulator Qt takes seconds to load.
  local status=0 wait=3
  [ "$arch" = "$(dpkg --print-architecture)" ] || wait=10
  in_chroot "QT_QPA_PLATFORM=offscreen timeout $wait zagruzchik" >"$root/tmp/window.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || { cat "$root/tmp/window.log"; fail "zagruzchik did not start on the fresh system (status $status)"; }

  # The maintainer scripts: udevadm only where udev runs, and a failing udevadm fails nothing.
  local script expected
  # A stand-in udevadm logs its arguments and fails the subcommand named in UDEVADM_FAIL.
  in_chroot 'printf "%s\n" "#!/bin/sh" "echo \"\$*\" >>/tmp/udevadm.log" "[ \"\$1\" != \"\${UDEVADM_FAIL:-}\" ]" \
    >/usr/local/bin/udevadm && chmod 755 /usr/local/bin/udevadm'
  while IFS="|" read -r script expected; do
    in_chroot "rm -rf /run/udev; : >/tmp/udevadm.log; $script" || fail "maintainer script failed: $script"
    [ "$(cat "$root/tmp/udevadm.log")" = "$(printf '%b' "$expected")" ] \
      || fail "maintainer script: '$script' called udevadm with: $(cat "$root/tmp/udevadm.log")"
  done <<'EOF'
/var/lib/dpkg/info/zagruzchik.postinst configure|
mkdir /run/udev; /var/lib/dpkg/info/zagruzchik.postinst configure|control --reload-rules\ntrigger --subsystem-match=usb
mkdir /run/udev; UDEVADM_FAIL=control /var/lib/dpkg/info/zagruzchik.postinst configure|control --reload-rules
mkdir /run/udev; UDEVADM_FAIL=trigger /var/lib/dpkg/info/zagruzchik.postinst configure|control --reload-rules\ntrigger --subsystem-match=usb
mkdir /run/udev; /var/lib/dpkg/info/zagruzchik.postinst abort-upgrade|
/var/lib/dpkg/info/zagruzchik.postrm remove|
mkdir /run/udev; /var/lib/dpkg/info/zagruzchik.postrm remove|control --reload-rules\ntrigger --subsystem-match=usb
mkdir /run/udev; UDEVADM_FAIL=trigger /var/lib/dpkg/info/zagruzchik.postrm purge|control --reload-rules\ntrigger --subsystem-match=usb
mkdir /run/udev; /var/lib/dpkg/info/zagruzchik.postrm upgrade|
EOF
  in_chroot 'rm -rf /usr/local/bin/udevadm /run/udev /tmp/udevadm.log'

  # Purge: exactly the package's own paths go, nothing else changes.
  in_chroot 'dpkg-query -L zagruzchik | sort' >"$root/tmp/owned.txt"
  tree >"$root/tmp/before.txt"
  in_chroot 'apt-get remove --purge -y -qq zagruzchik >/dev/null'
  tree >"$root/tmp/after.txt"
  in_chroot 'dpkg-query -W -f="\${db:Status-Status}" zagruzchik 2>/dev/null | grep -qx not-installed \
    || ! dpkg-query -W zagruzchik >/dev/null 2>&1' || fail "zagruzchik is still known to dpkg after the purge"
  comm -13 "$root/tmp/before.txt" "$root/tmp/after.txt" >"$root/tmp/added.txt"
  comm -23 "$root/tmp/before.txt" "$root/tmp/after.txt" >"$root/tmp/removed.txt"
  [ ! -s "$root/tmp/added.txt" ] || fail "the purge created: $(cat "$root/tmp/added.txt")"
  comm -23 "$root/tmp/removed.txt" "$root/tmp/owned.txt" >"$root/tmp/stray.txt"
  [ ! -s "$root/tmp/stray.txt" ] || fail "the purge removed paths the package did not own: $(cat "$root/tmp/stray.txt")"
  local left
  left=$(in_chroot 'find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/cache/apt -o -path /var/log \) -prune \
    -o -iname "*zagruzchik*" -print')
  [ -z "$left" ] || fail "left after the purge: $left"
  echo "Fresh $system: installed, zagruzchik-send --help and --output ran, the window started, purged without leftovers ($SECONDS s)."
}

if [ "${1:-}" = chroot-check ]; then
  chroot_check "$2" "$3" "$4"
  exit 0
fi

# ---------------------------------------------------------------------------------------------
[ -f build/win32/CMakeCache.txt ] && [ -f build/win64/CMakeCache.txt ] \
  || fail "build/win32 and build/win64 are missing: the Windows stage builds and tests them first"
work=$(mktemp -d "${TMPDIR:-/tmp}/zagruzchik-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# The exes as the Windows stage left them, taken before packaging could rebuild or strip them.
declare -A tested
for bits in 32 64; do
  list=build/win$bits/packaging/windows/programs.txt
  [ -f "$list" ] || fail "$list is missing: build/win$bits was configured before the packaging rules"
  while read -r exe; do
    tested[win$bits/${exe##*/}]=$(sha256sum <"$exe" | cut -d' ' -f1)
  done <"$list"
done

arm=("$@")
[ ${#arm[@]} -gt 0 ] || arm=(arm64 armhf)
bash scripts/package.sh "${arm[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)
# The version is the project's; the changelog and the metainfo must say what it brings.
head -n 1 packaging/debian/changelog | grep -q "^zagruzchik ($version) " \
  || fail "packaging/debian/changelog does not start with an entry for $version"
grep -q "<release version=\"$version\"" packaging/linux/zagruzchik.metainfo.xml \
  || fail "packaging/linux/zagruzchik.metainfo.xml has no release $version"

# The .deb for architecture $1, as the build folder named it (by release where it installs on
# one only: cmake/packaging.cmake).
native=$(dpkg --print-architecture)
deb_of() {
  local dir=build/$1 name
  [ "$1" = "$native" ] && dir=build/linux
  name=$(sed -n 's/^set(CPACK_DEBIAN_FILE_NAME "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
  [ -n "$name" ] && [ -f "build/package/$name" ] || fail "the $1 .deb was not made (see $dir/CPackConfig.cmake)"
  echo "build/package/$name"
}

# The .deb for architecture $1, whose programs file(1) calls $2: its control fields, what it
# holds, lintian. The files beside the programs are the same bytes in every package, and the
# dependencies the same packages.
check_deb() {
  local arch=$1 machine=$2 deb program status
  deb=$(deb_of "$arch")
  field() { dpkg-deb -f "$deb" "$1"; }
  # Control fields: the dependencies were computed, and the description names the converter.
  [ "$(field Package) $(field Version) $(field Architecture)" = "zagruzchik $version $arch" ] \
    || fail "${deb##*/}: control: $(field Package) $(field Version) $(field Architecture)"
  [ "$(field Section)/$(field Priority)" = comm/optional ] || fail "${deb##*/}: control: section/priority $(field Section)/$(field Priority)"
  [ -n "$(field Maintainer)" ] || fail "${deb##*/}: control: no maintainer"
  [ -z "$(field Homepage)" ] || fail "${deb##*/}: control: a homepage: $(field Homepage)"
  for dep in libc6 libstdc++6 libqt6widgets6 libftdi1-2 libusb-1.0-0; do
    field Depends | tr ',' '\n' | grep -q "^ *$dep " || fail "${deb##*/}: control: Depends lacks $dep: $(field Depends)"
  done
  field Description | tr -s '\n ' ' ' | grep -qF 'USB description is "USB <-> Serial"' || fail "${deb##*/}: control: the description does not name the converter"
  field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort >"$work/$arch.depends"
  cmp -s "$work/$native.depends" "$work/$arch.depends" \
    || fail "${deb##*/} depends on other packages than the $native one: $(field Depends)"

  # Contents: exactly these files, owned by root; programs 0755 and stripped, the rest 0644.
  dpkg-deb -c "$deb" >"$work/contents"
  awk '$1 !~ /^d/ { print substr($6, 2) }' "$work/contents" | sort >"$work/files"
  sort >"$work/expected" <<'LIST'
/usr/bin/zagruzchik
/usr/bin/zagruzchik-send
/usr/lib/udev/rules.d/70-zagruzchik-ftdi.rules
/usr/share/applications/zagruzchik.desktop
/usr/share/bash-completion/completions/zagruzchik-send
/usr/share/doc/zagruzchik/changelog.gz
/usr/share/doc/zagruzchik/copyright
/usr/share/icons/hicolor/32x32/apps/zagruzchik.png
/usr/share/icons/hicolor/scalable/apps/zagruzchik.svg
/usr/share/man/man1/zagruzchik-send.1.gz
/usr/share/man/man1/zagruzchik.1.gz
/usr/share/metainfo/io.github.zagruzchik.Zagruzchik.metainfo.xml
LIST
  diff -u "$work/expected" "$work/files" >&2 || fail "${deb##*/} does not hold exactly the expected files"
  awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" >&2 || fail "${deb##*/}: files not owned by root"
  awk '$6 ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x" { print; bad = 1 }
       $6 !~ /^\.\/usr\/bin\// && $1 ~ /^-/ && $1 != "-rw-r--r--" { print; bad = 1 }
       $1 ~ /^d/ && $1 != "drwxr-xr-x" { print; bad = 1 } END { exit bad }' "$work/contents" >&2 \
    || fail "${deb##*/}: files with unexpected permissions"
  rm -rf "$work/root"
  dpkg-deb -x "$deb" "$work/root"
  for program in "$work"/root/usr/bin/*; do
    file -b "$program" | grep -q ", $machine.*, stripped" || fail "${deb##*/}: ${program##*/} is not a stripped $machine program"
  done
  (cd "$work/root" && find usr -type f ! -path 'usr/bin/*' -exec md5sum {} + | sort -k 2) >"$work/$arch.data"
  cmp -s "$work/$native.data" "$work/$arch.data" \
    || { diff "$work/$native.data" "$work/$arch.data" >&2; fail "${deb##*/}: files other than the $native package's"; }
  desktop-file-validate "$work"/root/usr/share/applications/*.desktop
  # The metainfo as a software centre meets it: valid, named by its id, its .desktop file present.
  appstreamcli validate-tree --no-net "$work/root" >"$work/appstream" 2>&1 \
    || { cat "$work/appstream" >&2; fail "${deb##*/}: the installed AppStream metadata is not valid"; }

  # Lintian: no errors and no warnings. (At the info level it notes that the programs are built
  # without bindnow and _FORTIFY_SOURCE and keep a .comment section: the project's own flags.)
  status=0
  lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || status=$?
  echo "lintian ${deb##*/}:"
  grep -v 'running with root privileges' "$work/lintian" || echo "  (nothing to report)"
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings in ${deb##*/}"
}
declare -A machine=([amd64]=x86-64 [arm64]="ARM aarch64" [armhf]="ARM, EABI5")
for arch in "$native" "${arm[@]}"; do
  check_deb "$arch" "${machine[$arch]}"
done

# The zips: exactly the two exes, README.txt and the licence at the top; the exes are the tested ones.
for bits in 32 64; do
  zip=build/package/Zagruzchik-$version-win$bits.zip
  [ -f "$zip" ] || fail "$zip was not made"
  unzip -Z1 "$zip" | sort >"$work/zip-files"
  printf '%s\n' LICENSE.txt README.txt Zagruzchik.exe zagruzchik-send.exe | sort >"$work/zip-expected"
  diff -u "$work/zip-expected" "$work/zip-files" >&2 || fail "${zip##*/} does not hold exactly the expected files"
  for name in $(grep '\.exe$' "$work/zip-files"); do
    [ "$(unzip -p "$zip" "$name" | sha256sum | cut -d' ' -f1)" = "${tested[win$bits/$name]:-}" ] \
      || fail "${zip##*/}: $name is not the exe the Windows tests ran"
  done
  for program in Zagruzchik.exe:GUI zagruzchik-send.exe:CUI; do
    name=${program%:*} subsystem=${program#*:}
    kind=$(unzip -p "$zip" "$name" | bash tests/support/pe_kind.sh -)
    case $bits in
      32) [ "$kind" = "pei-i386 Windows $subsystem" ] ;;
      64) [ "$kind" = "pei-x86-64 Windows $subsystem" ] ;;
    esac || fail "${zip##*/}: $name is $kind"
  done
  unzip -p "$zip" README.txt | tr -s '\r\n ' ' ' >"$work/readme"
  grep -qF "ftd2xx.dll of the same bitness as the program, ${bits}-bit, beside Zagruzchik.exe" "$work/readme" \
    && grep -qF "что и программа: ${bits}-битный" "$work/readme" \
    || fail "${zip##*/}: README.txt does not say which ftd2xx.dll to put beside the exe"
  grep -qF "zagruzchik-send.exe --serial" "$work/readme" || fail "${zip##*/}: README.txt does not say how to use zagruzchik-send.exe"
done

# The two Windows installers (package.sh makes them too): what they hold, held against the
# tested exes and the zips.
for key in "${!tested[@]}"; do echo "$key ${tested[$key]}"; done >"$work/tested"
bash scripts/check-installers.sh "$version" "$work/tested"

# The fresh systems need root. A package named by its release installs on that one; the others
# on Debian 12 and 13.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
deb=$(deb_of "$native")
suites=(bookworm trixie)
[[ ${deb##*/} != *_debian* ]] || suites=("$this_suite")
for suite in "${suites[@]}"; do
  "${sudo[@]}" bash "$0" chroot-check "$suite" "$native" "$PWD/$deb"
done
if [[ " ${arm[*]} " == *" arm64 "* ]]; then
  deb=$(deb_of arm64)
  bash scripts/with-qemu.sh aarch64 -- "${sudo[@]}" bash "$0" chroot-check "$this_suite" arm64 "$PWD/$deb"
fi

echo "Packages checked."
