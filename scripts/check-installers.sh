#!/usr/bin/env bash
# The release check of the two Windows installers in build/package, beside the zips' (called by
# scripts/test-packages.sh):  check-installers.sh VERSION TESTED
# TESTED lists "winBITS/NAME SHA256" for each exe as the Windows stage left it. Each installer
# is an NSIS installer of its width holding the tested exes byte for byte, the zip's README.txt
# and licence, and the PATH editor of its width, and nothing else besides NSIS's own plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$1 tested=$2

fail() { echo "check-installers: $*" >&2; exit 1; }
# 7-Zip's own program: 7zz in Debian 12's 7zip package, 7z in Debian 13's.
sevenzip=$(command -v 7zz || command -v 7z) || fail "7-Zip (7zz or 7z) is not installed"
work=$(mktemp -d "${TMPDIR:-/tmp}/zagruzchik-installers.XXXXXX")
trap 'rm -rf "$work"' EXIT

for bits in 32 64; do
  installer=build/package/Zagruzchik-$version-win$bits-setup.exe
  zip=build/package/Zagruzchik-$version-win$bits.zip
  [ -f "$installer" ] || fail "$installer was not made"
  case $bits in
    32) machine="pei-i386 Windows GUI" ;;
    64) machine="pei-x86-64 Windows GUI" ;;
  esac
  kind=$(bash tests/support/pe_kind.sh "$installer")
  [ "$kind" = "$machine" ] || fail "${installer##*/} is $kind"
  grep -qa 'Nullsoft' "$installer" || fail "${installer##*/} is no NSIS installer"

  dir=$work/win$bits
  "$sevenzip" x -y -o"$dir" "$installer" >"$work/7z.log" || { cat "$work/7z.log" >&2; fail "${sevenzip##*/} cannot unpack ${installer##*/}"; }
  (cd "$dir" && find . -type f | sed 's|^\./||' | grep -v '^\$PLUGINSDIR/.*\.\(dll\|bmp\)$' | sort) >"$work/files"
  # The uninstaller is no stored file: 7-Zip makes it from the script's WriteUninstaller, which
  # 7-Zip 25 does not follow in the scripts of NSIS 3.10 and later (its listing then says
  # "BadCmd"). The Windows stage's installer test installs and runs it in any case.
  uninstaller=uninstall.exe
  if [ ! -e "$dir/uninstall.exe" ] && "$sevenzip" l "$installer" | grep -q '^SubType = .*BadCmd='; then
    echo "check-installers: ${sevenzip##*/} does not follow ${installer##*/}'s script to its uninstaller" >&2
    uninstaller=
  fi
  printf '%s\n' LICENSE.txt README.txt Zagruzchik.exe zagruzchik-send.exe $uninstaller '$PLUGINSDIR/path_entry.exe' \
    | sort >"$work/expected"
  diff -u "$work/expected" "$work/files" >&2 || fail "${installer##*/} does not hold exactly the expected files"
  for name in Zagruzchik.exe zagruzchik-send.exe; do
    want=$(awk -v key="win$bits/$name" '$1 == key { print $2 }' "$tested")
    [ -n "$want" ] && [ "$(sha256sum <"$dir/$name" | cut -d' ' -f1)" = "$want" ] \
      || fail "${installer##*/}: $name is not the exe the Windows tests ran"
  done
  for name in README.txt LICENSE.txt; do
    unzip -p "$zip" "$name" | cmp -s - "$dir/$name" || fail "${installer##*/}: $name differs from the zip's"
  done
  kind=$(bash tests/support/pe_kind.sh "$dir/\$PLUGINSDIR/path_entry.exe")
  [ "$kind" = "$machine" ] || fail "${installer##*/}: path_entry.exe is $kind"
  echo "${installer##*/}: $(stat -c %s "$installer") bytes; the tested exes, README.txt, LICENSE.txt, path_entry.exe"
done
