# bash completion for zagruzchik-send
_zagruzchik_send() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  case $prev in
    -n | --name | -d | --description) return ;;
    -o | --output)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      [[ -z $cur || - == "$cur"* ]] && COMPREPLY+=(-)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--name --description --output --list --quiet --help --version' -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -F _zagruzchik_send zagruzchik-send
