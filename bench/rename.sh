#!/bin/sh
# 10 000 files renamed with a mask and a counter: vrx rename against perl's rename with the
# same expression (name -> IMG_ + five-digit counter, extension kept, files in name order).
# Each run works on a fresh copy of the folder. A bare perl loop of rename() calls shows what
# the kernel's renames alone cost on this file system.
# Usage: bench/rename.sh [build-dir]   (BENCH_DIR sets the scratch folder, default under /tmp)
set -eu

build=${1:-build}
vrx=$(cd "$build/bin" && pwd)/vrx
scratch=${BENCH_DIR:-/tmp/vrx-bench-rename}
count=${COUNT:-10000}

need() {
    command -v "$1" >/dev/null 2>&1 && return
    sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$2"
}
need hyperfine hyperfine
need file-rename rename

rm -rf "$scratch"
mkdir -p "$scratch/template" "$scratch/data"
i=0
while [ $i -lt "$count" ]; do
    printf 'x' > "$scratch/template/$(printf 'photo%05d.jpg' $i)"
    i=$((i + 1))
done
cd "$scratch"
prepare='rm -rf work && cp -a template work'
export XDG_DATA_HOME="$scratch/data"

hyperfine --warmup 1 --runs 10 --prepare "$prepare" --export-json result.json \
    -n "vrx rename" "'$vrx' rename --name 'IMG_[C]' --start 1 --step 1 --digits 5 work/* >/dev/null" \
    -n "perl rename" "file-rename 's{[^/]+?(\\.[^./]*)?\$}{sprintf(\"IMG_%05d%s\", ++\$::n, \$1 // \"\")}e' work/*" \
    -n "bare rename() loop" "perl -e 'my \$n = 0; for (@ARGV) { my (\$d, \$e) = m{^(.*/)[^/]*?(\\.[^./]*)?\$}; rename \$_, sprintf(\"%sIMG_%05d%s\", \$d, ++\$n, \$e // \"\") or die }' work/*"

# Both must have produced the same names.
rm -rf work && cp -a template work && "$vrx" rename --name 'IMG_[C]' --start 1 --step 1 --digits 5 work/* >/dev/null
ls work > vrx.names
rm -rf work && cp -a template work && file-rename 's{[^/]+?(\.[^./]*)?$}{sprintf("IMG_%05d%s", ++$::n, $1 // "")}e' work/*
ls work > perl.names
cmp vrx.names perl.names && echo "same names: $(wc -l < vrx.names) files"

python3 - <<'PY'
import json
r = {x["command"]: x["mean"] for x in json.load(open("result.json"))["results"]}
v, p, b = r["vrx rename"], r["perl rename"], r["bare rename() loop"]
print(f"vrx rename / perl rename: {v / p:.2f}  (vrx {v*1000:.0f} ms, perl rename {p*1000:.0f} ms)")
print(f"bare rename() loop / perl rename: {b / p:.2f}  ({b*1000:.0f} ms: the kernel's share)")
PY
