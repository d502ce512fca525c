#!/bin/sh
# Document replace: 100 .docx files of about 20 pages each, one find/replace, `vrx replace`
# against LibreOffice doing the same replace headless (a Basic macro: open hidden, replace
# all, store, close), each on a fresh copy of the folder. Then time and peak memory of vrx
# on one workbook of about 50 MB (replace, and count only).
# Usage: bench/documents.sh [build-dir]   (BENCH_DIR sets the scratch folder)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
vrx=$(cd "$build/bin" && pwd)/vrx
scratch=${BENCH_DIR:-/tmp/vrx-bench-documents}
count=${COUNT:-100}
megabytes=${WORKBOOK_MB:-50}

command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }
rm -rf "$scratch"
mkdir -p "$scratch/template"
python3 "$here/documents_make.py" docx "$scratch/template" "$count"
cd "$scratch"
# The copy is flushed first, so vrx's own flushes do not pay for it.
prepare='rm -rf work && cp -a template work && sync'

if command -v soffice >/dev/null; then
    # A profile of our own holding the macro in its Standard library.
    profile="$scratch/profile"
    soffice -env:UserInstallation="file://$profile" --headless --terminate_after_init >/dev/null 2>&1 || true
    basic="$profile/user/basic/Standard"
    mkdir -p "$basic"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">'
        echo '<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Bench" script:language="StarBasic">'
        sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' "$here/documents_replace.bas"
        echo '</script:module>'
    } > "$basic/Bench.xba"
    cat > "$basic/script.xlb" <<'XLB'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "library.dtd">
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="Bench"/>
</library:library>
XLB
    # LibreOffice takes long: one run of it; vrx gets warm-up and repeated runs.
    hyperfine --runs 1 --prepare "$prepare" --export-json office.json \
        -n "LibreOffice headless" "soffice -env:UserInstallation=file://$profile --headless --invisible \"macro:///Standard.Bench.ReplaceInFolder(\\\"$scratch/work\\\",\\\"Vornix\\\",\\\"Wolken\\\")\""
    hyperfine --warmup 1 --runs 10 --prepare "$prepare" --export-json vrx.json \
        -n "vrx replace" "'$vrx' replace --find Vornix --with Wolken -r work --mask '*.docx' --quiet"
    python3 -c 'import json,sys; o=json.load(open("office.json"))["results"][0]["mean"]; v=json.load(open("vrx.json"))["results"][0]["mean"]; print("vrx replace: %.3f s, LibreOffice: %.2f s, ratio %.1f" % (v, o, o / v))'
    # Both must have made the same number of changes: every file lost its find word.
    rm -rf work && cp -a template work
    "$vrx" replace --find Vornix --with Wolken -r work --mask '*.docx' --quiet
    left=$("$vrx" replace --find Vornix --mode count -r work --mask '*.docx' --quiet | tail -1)
    echo "after vrx: $left"
else
    echo "LibreOffice is not installed: vrx alone"
fi
[ -f vrx.json ] || hyperfine --warmup 1 --runs 10 --prepare "$prepare" \
    -n "vrx replace (100 docx)" "'$vrx' replace --find Vornix --with Wolken -r work --mask '*.docx' --quiet"

python3 "$here/documents_make.py" xlsx "$scratch/book.xlsx" "$megabytes"
ls -l "$scratch/book.xlsx"
for mode in replace count; do
    cp "$scratch/book.xlsx" "$scratch/work.xlsx"
    /usr/bin/time -f "vrx $mode on the workbook: %e s, peak memory %M KiB" \
        "$vrx" replace --find Vornix --with Wolken --mode "$mode" "$scratch/work.xlsx"
done
