#!/usr/bin/env zsh
# Runs the zsh completion with zsh's completion builtins replaced by ones that print what
# they are given. Usage: zsh_completion_test.zsh VRX SCRIPT
vrx=$1 script=$2
status_=0
compadd() { while [[ $# -gt 0 && $1 != -- ]]; do shift; done; shift; print -l -- "$@"; }
_describe() { local -a entries; entries=("${(@P)${@[-1]}}"); print -l -- "${entries[@]%%:*}"; }
_files() { print -- "<files>"; }

complete_line() {   # the words; the last one is being completed
  local -a words; words=("$vrx" "$@")
  local CURRENT=$#words PREFIX=$words[-1]
  ( source "$script" ) | grep -- "^${PREFIX}" | sort | paste -sd ' '
}

cases=(
  "re|rename replace"
  "replace --mode b|before between"
  "copy --overwrite o|older overwrite"
  "delete --overwrite |ask overwrite skip"
  "find --newer 3 w|weeks"
  "rename --dry|--dry-run"
  "replace --ca|--case"
  "replace notes|"
)
for case in $cases; do
  line=${case%%|*} want=${case#*|}
  words_=(${(s: :)line})
  [[ $line == *" " ]] && words_+=("")
  got=$(complete_line "${words_[@]}")
  if [[ $got != $want ]]; then print -u2 "'vrx $line<Tab>' gives '$got', expected '$want'"; status_=1; fi
done
# A word that is no option falls to file names.
[[ $(words=("$vrx" replace no); CURRENT=3; PREFIX=no; source "$script") == "<files>" ]] ||
  { print -u2 "'vrx replace no<Tab>' does not complete file names"; status_=1; }
exit $status_
