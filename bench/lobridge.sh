#!/bin/sh
# The office suite bridge: the suite's start-up (once per run) and the per-document time of a
# replace in .odt and .doc files with the suite warm (lobridge_bench), against LibreOffice's
# own headless converter doing one load and store of the same .odt from a cold start (what a
# script that drives the suite per file pays).
# Usage: bench/lobridge.sh [build-dir]   (RUNS sets the documents per kind, default 30)
set -eu

build=${1:-build}
bench=$(cd "$build/bin" && pwd)/lobridge_bench
runs=${RUNS:-30}
scratch=${BENCH_DIR:-/tmp/vrx-bench-lobridge}

command -v soffice >/dev/null || { echo "LibreOffice (soffice) is needed" >&2; exit 2; }
"$bench" "$runs"

command -v hyperfine >/dev/null || { echo "hyperfine is needed for the comparison" >&2; exit 0; }
rm -rf "$scratch"
mkdir -p "$scratch/out"
cat > "$scratch/text.fodt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text><text:p>The Alpha fox jumps.</text:p><text:p>Keep this line intact.</text:p></office:text></office:body></office:document>
XML
profile="file://$scratch/profile"
soffice -env:UserInstallation="$profile" --headless --convert-to odt --outdir "$scratch" "$scratch/text.fodt" >/dev/null 2>&1
hyperfine --warmup 1 --runs 5 \
    -n "soffice --convert-to (cold, one .odt)" \
    "soffice -env:UserInstallation=$profile --headless --convert-to odt --outdir $scratch/out $scratch/text.odt"
