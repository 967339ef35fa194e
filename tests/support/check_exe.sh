#!/usr/bin/env bash
# Checks a Windows build of one of the two programs where it stands, without running it:
#   check_exe.sh EXE i686|x86_64 gui|console [IMPORT_LIBRARY]
# an executable of the architecture and subsystem; ftd2xx.dll imported with exactly the six
# undecorated names, and for zagruzchik-send.exe (console) the two listing calls too, which the
# window never imports; no DLL besides Windows' own. For the window (gui) also its resources:
# the chip icon, the manifest, the version. Given the i686 import library, also that a
# __stdcall declaration with the wrong argument size fails the link.
set -euo pipefail
exe=$1 arch=$2 kind=$3 implib=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$exe" ] || fail "$exe is missing; build it first with scripts/build-windows.sh"
case $kind in
  gui)
    subsystem="Windows GUI"
    windows_own="comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll setupapi.dll shell32.dll user32.dll"
    ;;
  console)
    subsystem="Windows CUI"
    windows_own="kernel32.dll msvcrt.dll"
    ;;
  *) fail "unknown kind $kind" ;;
esac
case $arch in
  i686) format=pei-i386 ;;
  x86_64) format=pei-x86-64 ;;
  *) fail "unknown architecture $arch" ;;
esac
found=$(bash "$(dirname "$0")/pe_kind.sh" "$exe")
[ "$found" = "$format $subsystem" ] || fail "$exe is \"$found\", not \"$format $subsystem\""

dump=$(x86_64-w64-mingw32-objdump -p "$exe")
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort)
for dll in $dlls; do
  [ "$dll" = ftd2xx.dll ] || [[ " $windows_own " == *" $dll "* ]] || fail "$exe needs $dll"
done
grep -qx ftd2xx.dll <<<"$dlls" || fail "$exe does not import ftd2xx.dll"

# The names listed under ftd2xx.dll's import table, up to the next DLL: the last column of an
# entry ("vma hint name" in binutils 2.40, "vma ordinal hint name" in 2.44; "<none>" where
# an entry has no name).
names=$(awk '/DLL Name: ftd2xx.dll/ {on = 1; next} /DLL Name:/ {on = 0}
             on && NF >= 3 && $1 ~ /^[0-9a-f]+$/ && $NF ~ /^[A-Za-z_]/ {print $NF}' <<<"$dump" | sort | tr '\n' ' ')
expected="FT_Close FT_OpenEx FT_ResetDevice FT_SetBaudRate FT_SetTimeouts FT_Write "
[ "$kind" = gui ] ||
  expected="FT_Close FT_CreateDeviceInfoList FT_GetDeviceInfoDetail FT_OpenEx FT_ResetDevice FT_SetBaudRate FT_SetTimeouts FT_Write "
[ "$names" = "$expected" ] || fail "ftd2xx.dll imports are \"$names\", expected \"$expected\""

if [ "$kind" = gui ]; then
  # The first icon resource is the 32 x 32, 16-colour chip; the manifest asks for DPI
  # awareness and common controls 6; a version resource is there.
  resources=$("${arch}-w64-mingw32-windres" -i "$exe" -O rc)
  first_group=$(grep -m1 -A4 'RT_GROUP_ICON' <<<"$resources")
  grep -q '^1 14 ' <<<"$first_group" || fail "the first icon group is not number 1"
  grep -q '"\\040\\040\\020\\000", 1, 4' <<<"$first_group" || fail "icon 1 is not 32 x 32 with 16 colours: $first_group"
  grep -q 'VERSIONINFO' <<<"$resources" || fail "no version resource"
  grep -qa '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' "$exe" ||
    fail "the manifest does not declare DPI awareness"
  grep -qa 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$exe" || fail "the manifest does not ask for common controls 6"
fi

if [ -n "$implib" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  link() {  # the declaration of FT_Write to link against the import library
    printf '#include <cstdint>\nextern "C" %s;\nint main() { return FT_Write(0, 0, 0%s) != 0; }\n' "$1" "$2" >"$work/t.cpp"
    i686-w64-mingw32-g++-posix "$work/t.cpp" "$implib" -o "$work/t.exe" 2>"$work/log"
  }
  link 'uint32_t __stdcall FT_Write(void*, void*, uint32_t, uint32_t*)' ', 0' || fail "the right declaration does not link: $(cat "$work/log")"
  if link 'uint32_t __stdcall FT_Write(void*, void*, uint32_t)' ''; then fail "a declaration with 12 argument bytes linked"; fi
  grep -q 'FT_Write@12' "$work/log" || fail "unexpected link error: $(cat "$work/log")"
fi
echo "$exe: $found; imports $names from ftd2xx.dll; other DLLs: $(grep -vx ftd2xx.dll <<<"$dlls" | tr '\n' ' ')"
