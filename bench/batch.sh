#!/bin/sh
# Batch replace with many pairs. A table of 1 000 real words (case ignored, each replaced by
# its capital form):
#   - on 16 MiB of text against GNU sed -i -f with the same 1 000 expressions (s/w/W/gI);
#   - on 256 MiB against ripgrep finding every match of the same words (rg -F -i -f words
#     --count-matches -j1), which writes nothing while vrx rewrites the whole file;
# then 10 000 rows on 256 MiB against the same ripgrep search, and a table of 1 000 rows with
# sets, "?" and "*" items against ripgrep with the equivalent regular expressions.
# Each vrx and sed run works on a fresh copy of the text (the copy is not timed).
# Usage: bench/batch.sh [build-dir]   (BENCH_DIR sets the scratch folder, default under /tmp)
set -eu

build=${1:-build}
vrx=$(cd "$build/bin" && pwd)/vrx
here=$(cd "$(dirname "$0")" && pwd)
scratch=${BENCH_DIR:-/tmp/vrx-bench-batch}

need() {
    command -v "$1" >/dev/null 2>&1 && return
    sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$2"
}
need hyperfine hyperfine
need rg ripgrep

mkdir -p "$scratch"
cd "$scratch"
data() { python3 "$here/batch_data.py" "$@"; }
[ -f text16 ] || data text 16777216 1 > text16
[ -f text256 ] || for i in $(seq 16); do cat text16; done > text256
data rtbl 1000 1 > words1k.rtbl
data sed 1000 1 > words1k.sed
data words 1000 1 > words1k
data rtbl 10000 2 > words10k.rtbl
data words 10000 2 > words10k
data patterns 1000 3

# SED=0 skips the slow sed run (and keeps the figures of the last one).
if [ "${SED:-1}" != 0 ] || [ ! -f sed.json ]; then
hyperfine --runs 1 --export-json sed.json \
    --prepare 'cp text16 work16' -n "vrx batch 1k words, 16 MiB" "'$vrx' batch --quiet --table words1k.rtbl work16" \
    --prepare 'cp text16 work16' -n "sed -i -f 1k words, 16 MiB" "sed -i -f words1k.sed work16"
fi

hyperfine --warmup 1 --runs 5 --export-json rg.json \
    --prepare 'cp text256 work256' -n "vrx batch 1k words, 256 MiB" "'$vrx' batch --quiet --table words1k.rtbl work256" \
    --prepare 'true' -n "rg 1k words, 256 MiB" "rg -F -i -f words1k --count-matches -j1 text256" \
    --prepare 'cp text256 work256' -n "vrx batch 10k words, 256 MiB" "'$vrx' batch --quiet --table words10k.rtbl work256" \
    --prepare 'true' -n "rg 10k words, 256 MiB" "rg -F -i -f words10k --count-matches -j1 text256" \
    --prepare 'cp text256 work256' -n "vrx batch 1k patterns, 256 MiB" "'$vrx' batch --quiet --table patterns.rtbl work256" \
    --prepare 'true' -n "rg 1k patterns, 256 MiB" "rg -i -f patterns.regex --count-matches -j1 text256" \
    --prepare 'true' -n "cp 256 MiB" "cp text256 copy256"

python3 - <<'PY'
import json
r = {}
for name in ("sed.json", "rg.json"):
    r.update({x["command"]: x["mean"] for x in json.load(open(name))["results"]})
def line(a, b):
    print(f"{a} / {b}: {r[a] / r[b]:.3f}  ({r[a]:.3f} s vs {r[b]:.3f} s)")
print(f"sed -i -f / vrx batch (1k words, 16 MiB): {r['sed -i -f 1k words, 16 MiB'] / r['vrx batch 1k words, 16 MiB']:.0f}x")
line("vrx batch 1k words, 256 MiB", "rg 1k words, 256 MiB")
line("vrx batch 10k words, 256 MiB", "rg 10k words, 256 MiB")
line("vrx batch 1k patterns, 256 MiB", "rg 1k patterns, 256 MiB")
line("vrx batch 1k words, 256 MiB", "cp 256 MiB")
PY
