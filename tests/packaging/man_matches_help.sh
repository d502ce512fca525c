#!/usr/bin/env bash
# The manual page lists exactly the commands and options that vrx's --help texts list, so a
# new option needs only its line in packaging/man/vrx.1. Usage: man_matches_help.sh VRX PAGE
set -euo pipefail
vrx=$1 page=$2
status=0

# Options at the head of a help line ("  --find TEXT   the text..."): option words and their
# upper-case arguments, up to the first word of the description.
help_options() {
  "$vrx" "$1" --help | awk '
    /^  +-/ {
      for (i = 1; i <= NF; i++) {
        w = $i; sub(/,$/, "", w)
        if (w ~ /^-/) print w
        else if (w == "|" || w !~ /[a-z]/) continue
        else break
      }
    }' | { grep -vx -- '--help' || true; } | sort -u
}

# Options in the tag lines (the line after .TP) of the page's ".SS vrx COMMAND" subsection.
page_options() {
  awk -v want="vrx $1" '
    /^\.S[SH] / { line = $0; gsub(/"/, "", line); sub(/^\.S[SH] /, "", line); inside = (line == want); next }
    inside && /^\.TP/ { tag = 1; next }
    inside && tag { tag = 0; gsub(/\\-/, "-"); gsub(/\\f[BIRP]/, " "); gsub(/"/, " ")
      n = split($0, words, /[ ,|]+/)
      for (i = 1; i <= n; i++) if (words[i] ~ /^--?[A-Za-z0-9]/) print words[i] }' "$page" |
    { grep -vx -- '--help' || true; } | sort -u
}

help_commands() { "$vrx" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { on = 0 }' | sort -u; }
page_commands() { sed -n 's/^\.SS "\{0,1\}vrx \([a-z-]*\)"\{0,1\}$/\1/p' "$page" | sort -u; }

report() {   # $1 what, $2 missing side, then the lines
  local what=$1 where=$2; shift 2
  for item in "$@"; do [ -n "$item" ] || continue; echo "$what $item: $where" >&2; status=1; done
}

commands=$(help_commands)
[ -n "$commands" ] || { echo "no commands in 'vrx --help'" >&2; exit 1; }
mapfile -t only_help < <(comm -23 <(echo "$commands") <(page_commands))
mapfile -t only_page < <(comm -13 <(echo "$commands") <(page_commands))
report "command" "in 'vrx --help' but has no .SS section in $page" "${only_help[@]}"
report "command" "has a section in $page but is not in 'vrx --help'" "${only_page[@]}"

for command in $commands; do
  from_help=$(help_options "$command")
  [ -n "$from_help" ] || { echo "vrx $command --help lists no options" >&2; status=1; continue; }
  from_page=$(page_options "$command")
  mapfile -t only_help < <(comm -23 <(echo "$from_help") <(echo "$from_page"))
  mapfile -t only_page < <(comm -13 <(echo "$from_help") <(echo "$from_page"))
  report "vrx $command" "option in --help but not in $page" "${only_help[@]}"
  report "vrx $command" "option in $page but not in --help" "${only_page[@]}"
done

# The page must also render without complaints.
if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1 || true)
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; status=1; }
fi
exit $status
