#!/usr/bin/env bash
# Checks a Windows build of zagruzchik-send.exe where it stands, without running it:
#   check_send_exe.sh EXE i686|x86_64
# a console executable of the architecture; ftd2xx.dll imported with exactly the six
# undecorated names and the two listing calls (which the window never imports); no DLL
# besides Windows' own.
set -euo pipefail
exe=$1 arch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$exe" ] || fail "$exe is missing; build it first with scripts/build-windows.sh"
case $arch in
  i686) format="PE32 executable (console) Intel 80386" ;;
  x86_64) format="PE32+ executable (console) x86-64" ;;
  *) fail "unknown architecture $arch" ;;
esac
description=$(file -b "$exe")
[[ $description == "$format"* ]] || fail "$exe is \"$description\", not \"$format\""

dump=$(x86_64-w64-mingw32-objdump -p "$exe")
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort)
windows_own="kernel32.dll msvcrt.dll"
for dll in $dlls; do
  [ "$dll" = ftd2xx.dll ] || [[ " $windows_own " == *" $dll "* ]] || fail "$exe needs $dll"
done
grep -qx ftd2xx.dll <<<"$dlls" || fail "$exe does not import ftd2xx.dll"

names=$(awk '/DLL Name: ftd2xx.dll/ {on = 1; next} /DLL Name:/ {on = 0} on && NF == 3 && $2 ~ /^[0-9]+$/ {print $3}' <<<"$dump" | sort | tr '\n' ' ')
expected="FT_Close FT_CreateDeviceInfoList FT_GetDeviceInfoDetail FT_OpenEx FT_ResetDevice FT_SetBaudRate FT_SetTimeouts FT_Write "
[ "$names" = "$expected" ] || fail "ftd2xx.dll imports are \"$names\", expected \"$expected\""
echo "$exe: $description; imports $names from ftd2xx.dll; other DLLs: $(grep -vx ftd2xx.dll <<<"$dlls" | tr '\n' ' ')"
