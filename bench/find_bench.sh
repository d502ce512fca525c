#!/usr/bin/env bash
# Speed of `vrx find` next to the tools people use for the same searches, in one run:
#   content: a literal over ~1 GiB of mixed files (copies of /usr/share and /usr/include plus
#            UTF-16 copies of some headers) against `rg -l -F -uuu` with its default threads
#            and with -j1, and `grep -rlF`; vrx with its default threads and with one;
#   names:   a mask over 500 000 entries against `find -iname` and `fd -HI -g`.
# Usage: bench/find_bench.sh [path to vrx]   (default: build/bin/vrx)
# Needs hyperfine, ripgrep and fd-find (installed with apt when missing). Prints the
# hyperfine tables and the ratios; the test folder is made in a temporary folder and removed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
vrx=${1:-$here/build/bin/vrx}
[[ -x $vrx ]] || { echo "no vrx at $vrx (build first)" >&2; exit 2; }

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v rg >/dev/null || need+=(ripgrep)
command -v fdfind >/dev/null || command -v fd >/dev/null || need+=(fd-find)
if ((${#need[@]})); then
  apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null
fi
fd=$(command -v fdfind || command -v fd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vrx-find-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results
mkdir -p "$results"

# ---- content tree -------------------------------------------------------------------------
tree=$work/content
mkdir -p "$tree"
cp -a /usr/share "$tree/share"
cp -a /usr/include "$tree/include"
# Links are left out: the tools differ in whether they read linked files.
find "$tree" -type l -delete
find "$tree" ! -type f ! -type d -delete
mkdir -p "$tree/utf16"
n=0
while IFS= read -r -d '' header; do
  out=$tree/utf16/$(printf '%05d' $n)-$(basename "$header")
  iconv -f UTF-8 -t UTF-16LE "$header" > "$out" 2>/dev/null || rm -f "$out"
  n=$((n + 1))
  ((n < 2500)) || break
done < <(find /usr/include -name '*.h' -size +2k -print0 | sort -z)
echo "content tree: $(du -sh "$tree" | cut -f1), $(find "$tree" -type f | wc -l) files"

literal=pthread_mutex_lock
# The same files as grep for the ASCII forms, plus the UTF-16 copies.
"$vrx" find --text "$literal" --case --hidden "$tree" | sort > "$work/vrx.txt"
grep -rlF "$literal" "$tree" | sort > "$work/grep.txt"
utf16_only=$(comm -23 "$work/vrx.txt" "$work/grep.txt" | grep -c '/utf16/' || true)
missing=$(comm -13 "$work/vrx.txt" "$work/grep.txt" | wc -l)
extra=$(comm -23 "$work/vrx.txt" "$work/grep.txt" | grep -vc '/utf16/' || true)
echo "files with '$literal': grep $(wc -l < "$work/grep.txt"), vrx $(wc -l < "$work/vrx.txt")" \
     "(UTF-16 only: $utf16_only, missed: $missing, other extra: $extra)"

hyperfine --warmup 1 --runs 5 --export-json "$results/content.json" \
  -n "vrx find (1 thread)" "$vrx find --text $literal --case --hidden --threads 1 $tree" \
  -n "vrx find" "$vrx find --text $literal --case --hidden $tree" \
  -n "rg" "rg -l -F -uuu $literal $tree" \
  -n "rg -j1" "rg -l -F -uuu -j1 $literal $tree" \
  -n "grep -rlF" "grep -rlF $literal $tree"
hyperfine --warmup 1 --runs 5 --export-json "$results/content-nocase.json" \
  -n "vrx find -i (1 thread)" "$vrx find --text $literal --hidden --threads 1 $tree" \
  -n "rg -i -j1" "rg -l -i -F -uuu -j1 $literal $tree" \
  -n "grep -rliF" "grep -rliF $literal $tree"
rm -rf "$tree"

# ---- name tree ----------------------------------------------------------------------------
names=$work/names
python3 - "$names" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(7)
words = ["alpha", "beta", "gamma", "delta", "notes", "report", "config", "main", "index", "data"]
exts = [".txt", ".c", ".h", ".md", ".json", ".conf", ".py", ".log", ".png", ""]
count = 0
for d in range(1000):
    folder = os.path.join(root, "d%03d" % (d // 40), "sub%04d" % d)
    os.makedirs(folder, exist_ok=True)
    count += 1
    for f in range(499):
        name = "%s_%d%s" % (random.choice(words), f, random.choice(exts))
        os.close(os.open(os.path.join(folder, name), os.O_CREAT | os.O_WRONLY, 0o644))
        count += 1
print("name tree: %d entries" % count)
PY
echo "'*.conf': find $(find "$names" -iname '*.conf' | wc -l), vrx $("$vrx" find --name '*.conf' --hidden "$names" | wc -l)"
hyperfine --warmup 1 --runs 10 --export-json "$results/names.json" \
  -n "vrx find" "$vrx find --name '*.conf' --hidden $names" \
  -n "find -iname" "find $names -iname '*.conf'" \
  -n "fd -HI -g" "$fd -HI -g '*.conf' $names"

python3 - "$results" <<'PY'
import json, sys, os
d = sys.argv[1]
def means(name):
    with open(os.path.join(d, name)) as f:
        return {r["command"]: r["mean"] for r in json.load(f)["results"]}
c = means("content.json"); i = means("content-nocase.json"); n = means("names.json")
print("\nratios (mean time / reference; below 1 is faster):")
print("  content, 1 thread   / rg -j1    : %.2f   (target <= 1.1)" % (c["vrx find (1 thread)"] / c["rg -j1"]))
print("  content, threads    / rg -j1    : %.2f" % (c["vrx find"] / c["rg -j1"]))
print("  content, threads    / rg        : %.2f   (target <= 1.3, both default threads)" % (c["vrx find"] / c["rg"]))
print("  content, threads    / 1 thread  : %.2f   (must stay <= 1)" % (c["vrx find"] / c["vrx find (1 thread)"]))
print("  content, 1 thread   / grep -rlF : %.2f" % (c["vrx find (1 thread)"] / c["grep -rlF"]))
print("  no case, 1 thread   / rg -i -j1 : %.2f" % (i["vrx find -i (1 thread)"] / i["rg -i -j1"]))
print("  names               / find      : %.2f" % (n["vrx find"] / n["find -iname"]))
print("  names               / fd        : %.2f" % (n["vrx find"] / n["fd -HI -g"]))
PY
