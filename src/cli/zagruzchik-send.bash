# bash completion for zagruzchik-send
_zagruzchik_send() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  case $prev in
    -n | --name | -d | --description) return ;;
    -s | --serial)
      # The serial numbers of the converters attached now.
      local serials
      serials=$(zagruzchik-send --list --format=json 2>/dev/null | sed -n 's/.*"serial": "\([^"\\]*\)".*/\1/p')
      mapfile -t COMPREPLY < <(compgen -W "$serials" -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'text json' -- "$cur")
      return
      ;;
    -o | --output)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      [[ -z $cur || - == "$cur"* ]] && COMPREPLY+=(-)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--name --description --serial --all --output --keep-going
      --allow-same-name --list --format --quiet --verbose --help --version' -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -F _zagruzchik_send zagruzchik-send
