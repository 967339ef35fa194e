#!/usr/bin/env bash
# Prints what a Windows program is, from its own headers: "pei-i386 Windows GUI",
# "pei-x86-64 Windows CUI", ... (file(1)'s wording differs between Debian releases).
#   pe_kind.sh EXE     or, for a program on standard input, pe_kind.sh -
set -euo pipefail
exe=$1
if [ "$exe" = - ]; then
  exe=$(mktemp)
  trap 'rm -f "$exe"' EXIT
  cat >"$exe"
fi
dump=$(x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null) || { echo "no Windows program"; exit 0; }
format=$(sed -n 's/.*file format //p' <<<"$dump" | head -n 1)
subsystem=$(sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*(\(.*\))$/\1/p' <<<"$dump")
echo "$format $subsystem"
