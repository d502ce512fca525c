# bash completion for vrx: commands, each command's options (read from its --help, so they
# never fall behind), the values of the options that take a fixed list, and file names.

_vrx_options()
{
    "$1" "$2" --help 2>/dev/null | awk '
        /^  +-/ { for (i = 1; i <= NF; i++) { w = $i; sub(/,$/, "", w)
                  if (w ~ /^-/) print w; else if (w == "|" || w !~ /[a-z]/) continue; else break } }'
}

_vrx()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]} command=${COMP_WORDS[1]:-}
    COMPREPLY=()

    if [ "$COMP_CWORD" -eq 1 ]; then
        local commands
        commands=$("$program" --help 2>/dev/null | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { on = 0 }')
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi

    local values=
    case "$command:$prev" in
        replace:--mode) values="replace delete before after between head foot count" ;;
        copy:--overwrite|move:--overwrite) values="ask skip overwrite rename older" ;;
        delete:--overwrite) values="ask skip overwrite" ;;
        list:--sort) values="name ext size date plain" ;;
        find:--duplicates) values="name size name,size content" ;;
        find:--newer) return ;;   # a number first
        rename:--case) values="unchanged lower upper first words" ;;
    esac
    if [ "$command" = find ] && [ "$COMP_CWORD" -ge 3 ] && [ "${COMP_WORDS[COMP_CWORD-2]}" = --newer ]; then
        values="hours days weeks months years"
    fi
    if [ -n "$values" ]; then
        mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
        return
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_vrx_options "$program" "$command") --help" -- "$cur")
        return
    fi
    # Anything else is a path (or an option's value): the shell's own file name completion.
}

complete -o bashdefault -o default -F _vrx vrx
