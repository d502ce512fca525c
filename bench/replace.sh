#!/usr/bin/env bash
# Plain replace, measured side by side in one run: `vrx replace` on a 512 MiB text file with
# rare matches against GNU `sed -i` doing the same replace and against `cp` of the file (the
# cost of reading and writing it once; `cp` + `sync FILE` adds the flush vrx always does);
# the same file without the text against `rg -c -F` and `cat` (reading it is all there is).
# Then the peak memory of `vrx replace` on a 2 GiB file.
#   bench/replace.sh            (RUNS=N for more runs, VRX=path for another binary,
#                                TMPDIR for another file system)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
vrx=${VRX:-$top/build/bin/vrx}
runs=${RUNS:-5}
for tool in hyperfine /usr/bin/time python3 sed cp rg; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine time)" >&2; exit 2; }
done
[ -x "$vrx" ] || { echo "build vrx first: $vrx" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrx-bench-replace.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "making 512 MiB of text in $work ($(df -T "$work" | awk 'NR==2 {print $2}'))"
python3 "$here/make_text.py" "$work/base.txt" 512 zebrafish

# The results must agree before their times mean anything.
cp "$work/base.txt" "$work/a.txt"; cp "$work/base.txt" "$work/b.txt"
"$vrx" replace --find zebrafish --with ZEBRAFISH --case --quiet "$work/a.txt" >/dev/null
sed -i 's/zebrafish/ZEBRAFISH/g' "$work/b.txt"
cmp "$work/a.txt" "$work/b.txt" || { echo "vrx and sed disagree" >&2; exit 1; }
rm -f "$work/a.txt" "$work/b.txt"

restore="cp $work/base.txt $work/w.txt && sync"
fresh="rm -f $work/c.txt && sync"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/replace.json" \
  --prepare "$restore" -n "vrx replace" "$vrx replace --find zebrafish --with ZEBRAFISH --case --quiet $work/w.txt" \
  --prepare "$restore" -n "vrx replace (ignore case)" "$vrx replace --find zebrafish --with ZEBRAFISH --quiet $work/w.txt" \
  --prepare "$restore" -n "sed -i" "sed -i s/zebrafish/ZEBRAFISH/g $work/w.txt" \
  --prepare "$fresh" -n "cp" "cp $work/base.txt $work/c.txt" \
  --prepare "$fresh" -n "cp + sync" "cp $work/base.txt $work/c.txt && sync $work/c.txt"

# A file without the text: vrx only reads it (nothing is created), so the floor is reading it.
cp "$work/base.txt" "$work/w.txt"
hyperfine --warmup 1 --runs "$runs" --ignore-failure --export-json "$work/nomatch.json" \
  -n "vrx replace (no match)" "$vrx replace --find zqxjkvwy --with X --case --quiet $work/w.txt" \
  -n "rg -c -F" "rg -c -F zqxjkvwy $work/w.txt" \
  -n "cat" "cat $work/w.txt"
cmp "$work/base.txt" "$work/w.txt" || { echo "a run without a match changed the file" >&2; exit 1; }

python3 - "$work/replace.json" "$work/nomatch.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
v, vi, s, c, cs = r["vrx replace"], r["vrx replace (ignore case)"], r["sed -i"], r["cp"], r["cp + sync"]
print(f"\nsed -i / vrx replace:              {s / v:6.2f}x faster   (target >= 5)")
print(f"sed -i / vrx replace (ignore case): {s / vi:6.2f}x faster")
print(f"vrx replace / cp:                   {v / c:6.2f}x the time (target <= 1.3)")
print(f"vrx replace / (cp + sync):          {v / cs:6.2f}x the time (target <= 1.15)")
n = {x["command"]: x["mean"] for x in json.load(open(sys.argv[2]))["results"]}
print(f"no match: vrx replace / rg -c -F:    {n['vrx replace (no match)'] / n['rg -c -F']:6.2f}x the time (target <= 1.3)")
print(f"no match: vrx replace / cat:         {n['vrx replace (no match)'] / n['cat']:6.2f}x the time")
PY

echo
echo "peak memory on a 2 GiB file"
rm -f "$work/w.txt" "$work/c.txt"
for _ in 1 2 3 4; do cat "$work/base.txt"; done > "$work/big.txt"
rm -f "$work/base.txt"
kib=$(/usr/bin/time -f "%M" "$vrx" replace --find zebrafish --with ZEBRAFISH --quiet "$work/big.txt" 2>&1 >/dev/null | tail -1)
echo "vrx replace, 2 GiB: $((kib / 1024)) MiB peak resident ($kib KiB; target < 16 MiB)"
