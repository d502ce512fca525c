#!/usr/bin/env bash
# Drives the bash completion as bash does (COMP_WORDS, COMP_CWORD) against the built vrx.
# Usage: completion_test.sh VRX SCRIPT
set -uo pipefail
export LC_ALL=C
vrx=$1
# shellcheck disable=SC1090
source "$2"
status=0

complete_line() {   # the words of a command line; the last one is being completed
    COMP_WORDS=("$vrx" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _vrx
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd ' '
}

# line (words separated by spaces, a trailing space = completing an empty word) | expected
cases=(
    "re|rename replace"
    "--v|--version"
    "replace --mo|--mode"
    "replace --do|--dos --dos-code-page"
    "replace --mode b|before between"
    "replace --mode |after before between count delete foot head replace"
    "copy --overwrite |ask older overwrite rename skip"
    "move --overwrite o|older overwrite"
    "delete --overwrite |ask overwrite skip"
    "list --sort |date ext name plain size"
    "find --duplicates n|name name,size"
    "find --newer |"
    "find --newer 3 w|weeks"
    "rename --case |first lower unchanged upper words"
    "rename --dry|--dry-run"
    "find --phr|--phrase"
    "replace --case |"
)
for case in "${cases[@]}"; do
    line=${case%%|*} want=${case#*|}
    read -r -a words <<<"$line"
    [[ $line == *" " ]] && words+=("")
    got=$(complete_line "${words[@]}")
    if [ "$got" != "$want" ]; then
        echo "'vrx $line<Tab>' gives '$got', expected '$want'" >&2
        status=1
    fi
done

# The fixed value lists are the ones the commands' own help texts name.
for pair in "replace --mode" "copy --overwrite" "delete --overwrite" "list --sort" "find --duplicates" "rename --case"; do
    read -r command option <<<"$pair"
    help=$("$vrx" "$command" --help)
    for value in $(complete_line "$command" "$option" ""); do
        grep -qw -- "${value//,/\\,}" <<<"$help" ||
            { echo "vrx $command $option: '$value' is not in its --help" >&2; status=1; }
    done
done
exit $status
