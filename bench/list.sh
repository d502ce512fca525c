#!/bin/sh
# Folder listing against ls -l: a folder of 100 000 files read, sorted by name and printed.
# Also the model's sort times by each key and filling the Basket from 1 000 folders.
# Usage: bench/list.sh [BUILD_DIR]   (default build)
set -eu
build=${1:-build}
vrx="$build/bin/vrx"
bench="$build/bin/list_bench"
work=${TMPDIR:-/tmp}/vrx-list-bench
files=100000

if [ ! -f "$work/flat/.complete" ]; then
    rm -rf "$work"
    mkdir -p "$work/flat" "$work/tree"
    # Names like a real folder's: mixed case, shared stems, several extensions.
    python3 - "$work" "$files" <<'PY'
import os, random, sys
work, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
exts = [".txt", ".c", ".h", ".JPG", ".tar.gz", ".md", "", ".log"]
flat = os.path.join(work, "flat")
for i in range(count):
    name = "%s_%06d%s" % (random.choice(["File", "report", "Photo"]), i, random.choice(exts))
    with open(os.path.join(flat, name), "wb") as f:
        f.write(b"x" * random.randrange(0, 64))
for i in range(count // 50):
    os.mkdir(os.path.join(flat, "Dir_%05d" % i))
with open(os.path.join(work, "basket.list"), "w") as lst:
    for d in range(1000):
        folder = os.path.join(work, "tree", "folder%04d" % d)
        os.mkdir(folder)
        for k in range(10):
            path = os.path.join(folder, "file %d.txt" % k)
            open(path, "w").close()
            lst.write(path + "\n")
PY
    touch "$work/flat/.complete"
fi

echo "== vrx list against ls -l: $files files and $((files / 50)) folders"
hyperfine -N --warmup 2 --runs 10 --export-markdown "$work/list.md" \
    "$vrx list $work/flat" \
    "$vrx list --sort size $work/flat" \
    "ls -l $work/flat" \
    "ls $work/flat"
echo
echo "== model: 100 000 entries sorted by each key"
"$bench" sort 100000
echo
echo "== Basket: 10 000 files from 1 000 folders"
"$bench" basket "$work"
