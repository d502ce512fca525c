#!/usr/bin/env bash
# Regular-expression replace with capture groups, side by side in one run on 256 MiB of text:
# `vrx replace --regex` against GNU `sed -E -i` and `perl -pi` (sd when it is installed), once
# with frequent matches (a word and the one after, swapped) and once with rare ones (a date
# about once per MiB, reordered). Then the peak memory of vrx on a 1 GiB file.
#   bench/regex.sh            (RUNS=N for more runs, SIZE=MiB, VRX=path for another binary,
#                              TMPDIR for another file system)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
vrx=${VRX:-$top/build/bin/vrx}
runs=${RUNS:-3}
size=${SIZE:-256}
for tool in hyperfine /usr/bin/time python3 sed perl; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine time)" >&2; exit 2; }
done
[ -x "$vrx" ] || { echo "build vrx first: $vrx" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrx-bench-regex.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "making $size MiB of text in $work ($(df -T "$work" | awk 'NR==2 {print $2}'))"
python3 "$here/make_text.py" "$work/base.txt" "$size" 2024-12-21

# Per case: name, vrx pattern, vrx replace text, the sed -E script, the perl script.
names=(frequent rare)
patterns=('(\w+) (school|city)' '([0-9]{4})-([0-9]{2})-([0-9]{2})')
replaces=('$2 $1' '$3.$2.$1')
sedScripts=('s/(\w+) (school|city)/\2 \1/g' 's/([0-9]{4})-([0-9]{2})-([0-9]{2})/\3.\2.\1/g')
perlScripts=('s/(\w+) (school|city)/$2 $1/g' 's/([0-9]{4})-([0-9]{2})-([0-9]{2})/$3.$2.$1/g')
restore="cp $work/base.txt $work/w.txt && sync"
for k in "${!names[@]}"; do
  name=${names[$k]} pattern=${patterns[$k]} replace=${replaces[$k]}
  sedScript=${sedScripts[$k]} perlScript=${perlScripts[$k]}
  # The results must agree before their times mean anything.
  cp "$work/base.txt" "$work/a.txt"; cp "$work/base.txt" "$work/b.txt"; cp "$work/base.txt" "$work/c.txt"
  "$vrx" replace --regex --case --find "$pattern" --with "$replace" --quiet "$work/a.txt" >/dev/null
  sed -E -i "$sedScript" "$work/b.txt"
  perl -pi -e "$perlScript" "$work/c.txt"
  cmp "$work/a.txt" "$work/b.txt" || { echo "$name: vrx and sed disagree" >&2; exit 1; }
  cmp "$work/a.txt" "$work/c.txt" || { echo "$name: vrx and perl disagree" >&2; exit 1; }
  cmp -s "$work/a.txt" "$work/base.txt" && { echo "$name: nothing was replaced" >&2; exit 1; }
  rm -f "$work/a.txt" "$work/b.txt" "$work/c.txt"

  extra=()
  if command -v sd >/dev/null; then
    extra=(--prepare "$restore" -n "sd" "sd '$pattern' '$replace' $work/w.txt")
  fi
  echo; echo "== $name matches"
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
    --prepare "$restore" -n "vrx replace --regex" \
      "$vrx replace --regex --case --find '$pattern' --with '$replace' --quiet $work/w.txt" \
    --prepare "$restore" -n "sed -E -i" "sed -E -i '$sedScript' $work/w.txt" \
    --prepare "$restore" -n "perl -pi" "perl -pi -e '$perlScript' $work/w.txt" \
    "${extra[@]}"
  python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
v = r["vrx replace --regex"]
print(f"\n{sys.argv[2]}: sed -E -i / vrx replace --regex: {r['sed -E -i'] / v:6.2f}x faster   (target >= 1)")
print(f"{sys.argv[2]}: perl -pi / vrx replace --regex:  {r['perl -pi'] / v:6.2f}x faster")
if "sd" in r: print(f"{sys.argv[2]}: sd / vrx replace --regex:        {r['sd'] / v:6.2f}x faster")
PY
done

echo
echo "peak memory on a 1 GiB file"
rm -f "$work/w.txt"
for _ in 1 2 3 4; do cat "$work/base.txt"; done > "$work/big.txt"
rm -f "$work/base.txt"
kib=$(/usr/bin/time -f "%M" "$vrx" replace --regex --find '(\w+) (school|city)' --with '$2 $1' --quiet "$work/big.txt" 2>&1 >/dev/null | tail -1)
echo "vrx replace --regex, $((size * 4)) MiB: $((kib / 1024)) MiB peak resident ($kib KiB; fixed: the match reach plus a piece)"
