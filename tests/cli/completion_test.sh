#!/usr/bin/env bash
# The bash completion of zagruzchik-send: options, files, the serial numbers attached,
# and no guess after --name or --description.
set -euo pipefail
source "$1"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch track01.mp3 track02.mp3 notes.txt

# What the program lists: two converters, one of them with an awkward serial number.
zagruzchik-send() {
  [[ $* == "--list --format=json" ]] || return 1
  printf '%s\n' '[' \
    '  {"description": "USB <-> Serial", "serial": "A5XK3RJT", "bus": 1, "address": 7, "vendor_id": "0403", "product_id": "6001", "access": "available"},' \
    '  {"description": null, "serial": null, "bus": 1, "address": 8, "vendor_id": "0403", "product_id": "6001", "access": "no-permission"},' \
    '  {"description": "USB <-> Serial", "serial": "A5XQ0001", "bus": 1, "address": 9, "vendor_id": "0403", "product_id": "6001", "access": "in-use"}' \
    ']'
}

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
expect "--serial" --se
expect "--keep-going" --ke
expect "--allow-same-name" --allo
expect "--all --allow-same-name" --all
expect "--verbose --version" --ver
expect "A5XK3RJT A5XQ0001" --serial ''
expect "A5XQ0001" -s A5XQ
expect "json" --format j
expect "track01.mp3 track02.mp3" track01.mp3 tr
exit $fail
