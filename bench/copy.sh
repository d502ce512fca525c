#!/usr/bin/env bash
# vrx copy and vrx move side by side with cp -r and mv, in one run:
#   a tree of 4 large files (1 GiB in all), a tree of 20 000 small files,
#   and a same-file-system folder move.
# Usage: bench/copy.sh [WORK_FOLDER]   (default: a fresh folder under $TMPDIR; it needs ~3 GiB)
# Targets: vrx copy <= 1.1 x cp -r for large files, <= 1.3 x for small ones; move as fast as mv.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vrx=${VRX:-$top/build/bin/vrx}
[ -x "$vrx" ] || { echo "build vrx first ($vrx)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "needs hyperfine" >&2; exit 2; }
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/vrx-bench-copy-XXXXXX")}
mkdir -p "$work"
cd "$work"
results=$work/results
mkdir -p "$results"

if [ ! -d large ]; then
  echo "making 4 x 256 MiB files..." >&2
  mkdir -p large
  for i in 1 2 3 4; do head -c $((256 * 1024 * 1024)) /dev/urandom > large/part$i.bin; done
fi
if [ ! -d small ]; then
  echo "making 20 000 small files..." >&2
  python3 - <<'PY'
import os, random
random.seed(1)
for d in range(200):
    folder = f"small/d{d:03}"
    os.makedirs(folder, exist_ok=True)
    for f in range(100):
        with open(f"{folder}/f{f:03}.txt", "wb") as out:
            out.write(os.urandom(random.randint(100, 8000)))
PY
fi

run() {  # name, then hyperfine arguments
  local name=$1; shift
  hyperfine --style basic --warmup 1 --runs "${RUNS:-5}" --export-json "$results/$name.json" "$@"
}

run copy-large --prepare 'rm -rf out && mkdir out' -n 'cp -r' 'cp -r large out/' -n 'vrx copy' "$vrx copy large out/ </dev/null >/dev/null"
run copy-small --prepare 'rm -rf out && mkdir out' -n 'cp -r' 'cp -r small out/' -n 'vrx copy' "$vrx copy small out/ </dev/null >/dev/null"
rm -rf out && mkdir -p out
# Each run moves the tree into out/ and the preparation puts it back.
run move-folder --prepare 'if [ -d out/small ]; then mv out/small .; fi' \
  -n 'mv' 'mv small out/' -n 'vrx move' "$vrx move small out/ </dev/null >/dev/null"
if [ -d out/small ]; then mv out/small .; fi

python3 - "$results" <<'PY'
import json, sys, os
folder = sys.argv[1]
print()
print(f"{'benchmark':<14}{'reference':>14}{'vrx':>14}{'ratio':>9}")
for name in ("copy-large", "copy-small", "move-folder"):
    with open(os.path.join(folder, name + ".json")) as f:
        r = json.load(f)["results"]
    ref, ours = r[0]["mean"], r[1]["mean"]
    print(f"{name:<14}{ref * 1000:>11.1f} ms{ours * 1000:>11.1f} ms{ours / ref:>8.2f}x")
PY
echo "work folder: $work (remove it when done)" >&2
