#!/usr/bin/env bash
# The bash completion of zagruzchik-send: options, files, and no guess after --name or
# --description.
set -euo pipefail
source "$1"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch track01.mp3 track02.mp3 notes.txt

complete_line() {  # words...: completes the last one
  COMP_WORDS=(zagruzchik-send "$@")
  COMP_CWORD=$#
  _zagruzchik_send
  [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

fail=0
expect() {  # expected, words...
  local want=$1
  shift
  local got
  got=$(complete_line "$@")
  if [[ $got != "$want" ]]; then
    echo "completing '$*': got '$got', want '$want'"
    fail=1
  fi
}

expect "--description" --de
expect "--name" --na
expect "--list" -l --li
expect "track01.mp3 track02.mp3" tr
expect "track01.mp3 track02.mp3" --name x tr
expect "" --name tr
expect "" --description US
expect "notes.txt" --output no
expect "-" --output -
exit $fail
