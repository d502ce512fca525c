#!/usr/bin/env bash
# Many small files: `vrx replace -r` over a copy of /usr/include against `find | xargs sed -i`
# followed by one `sync` (sed does not flush; vrx puts every changed file on disk before its
# rename, in groups), and `vrx batch` likewise. Prints the ratios.
#   bench/many_files.sh           (RUNS=N for more runs, VRX=path for another binary,
#                                  TMPDIR for another file system)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
vrx=${VRX:-$top/build/bin/vrx}
runs=${RUNS:-5}
for tool in hyperfine python3 sed xargs; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine)" >&2; exit 2; }
done
[ -x "$vrx" ] || { echo "build vrx first: $vrx" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrx-bench-many.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r /usr/include "$work/base"
find "$work/base" -type l -delete
echo "$(find "$work/base" -name '*.h' | wc -l) headers, $(grep -rl --include='*.h' include "$work/base" | wc -l) with the text" \
     "($(df -T "$work" | awk 'NR==2 {print $2}'))"

# The results must agree before their times mean anything.
cp -r "$work/base" "$work/a"; cp -r "$work/base" "$work/b"
"$vrx" replace -r --mask '*.h' --find include --with INCLUDE --case --quiet "$work/a" >/dev/null
find "$work/b" -name '*.h' -print0 | xargs -0 sed -i 's/include/INCLUDE/g'
diff -r "$work/a" "$work/b" >/dev/null || { echo "vrx and sed disagree" >&2; exit 1; }
rm -rf "$work/a" "$work/b"

restore="rm -rf $work/w && cp -r $work/base $work/w && sync"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/many.json" \
  --prepare "$restore" -n "vrx replace -r" "$vrx replace -r --mask '*.h' --find include --with INCLUDE --case --quiet $work/w" \
  --prepare "$restore" -n "sed -i + sync" "find $work/w -name '*.h' -print0 | xargs -0 sed -i s/include/INCLUDE/g; sync" \
  --prepare "$restore" -n "sed -i" "find $work/w -name '*.h' -print0 | xargs -0 sed -i s/include/INCLUDE/g"

python3 - "$work/many.json" <<'PY'
import json, statistics, sys
r = {x["command"]: statistics.median(x["times"]) for x in json.load(open(sys.argv[1]))["results"]}
v, ss, s = r["vrx replace -r"], r["sed -i + sync"], r["sed -i"]
print(f"\nmedians: vrx {v:.2f} s, sed -i + sync {ss:.2f} s, sed -i {s:.2f} s")
print(f"vrx replace -r / (sed -i + sync): {v / ss:5.2f}x the time (target <= 1.1)")
print(f"vrx replace -r / sed -i:          {v / s:5.2f}x the time")
PY
