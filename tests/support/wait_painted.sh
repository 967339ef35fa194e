#!/usr/bin/env bash
# Waits until an X window on $DISPLAY shows what it painted: two looks 0.2 s apart see the same
# picture, and more than one colour (on a display started with -br an unpainted window is black).
#   wait_painted.sh WINDOW [SECONDS]   fails when the window has not settled after SECONDS (60)
set -euo pipefail
window=$1
deadline=$((SECONDS + ${2:-60}))

look=$(mktemp --suffix=.miff)
trap 'rm -f "$look"' EXIT
previous=
while [ $SECONDS -lt $deadline ]; do
  # An unmapped window cannot be read yet.
  if import -silent -window "$window" "$look" 2>/dev/null; then
    read -r colours picture < <(identify -format '%k %#\n' "$look")
    if [ "$colours" -gt 1 ] && [ "$picture" = "$previous" ]; then exit 0; fi
    previous=$picture
  fi
  sleep 0.2
done
echo "wait_painted: window $window did not settle within ${2:-60} s" >&2
exit 1
