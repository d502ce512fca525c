#!/usr/bin/env bash
# What the undo store costs: a replace run over many small files with the undo journal and its
# hard-link store, against the same run with --no-undo. Usage: bench/undo.sh [BUILD] [FILES]
# (VRX_BENCH_DIR=/dev/shm measures without the disk's flushes)
set -euo pipefail
build=${1:-build}
files=${2:-10000}
vrx=$(cd "$build" && pwd)/bin/vrx
work=$(mktemp -d "${VRX_BENCH_DIR:-/tmp}/vrx-undo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree"
for ((i = 0; i < files; ++i)); do printf 'alpha beta gamma\n%.0s' 1 2 3 4 5 > "$work/tree/f$i.txt"; done
export XDG_DATA_HOME="$work/data"
# Each run flips the word back, so every run changes every file.
hyperfine --warmup 1 --runs 5 \
  -n without-undo "$vrx replace --find alpha --with omega -r --quiet --no-undo $work/tree; $vrx replace --find omega --with alpha -r --quiet --no-undo $work/tree" \
  -n with-undo "$vrx replace --find alpha --with omega -r --quiet $work/tree; $vrx replace --find omega --with alpha -r --quiet $work/tree"
