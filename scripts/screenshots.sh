#!/usr/bin/env bash
# Renders docs/screenshots at 100% and 200% from a small sample tree, offscreen.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${VRX_BUILD_DIR:-$top/build}/bin
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/Documents/Letters" "$sample/Pictures" "$sample/Music"
printf 'Quarterly report\n' > "$sample/Documents/report.txt"
printf '# Notes\n' > "$sample/Documents/notes.md"
head -c 204800 /dev/zero > "$sample/Documents/archive.tar.gz"
head -c 1500000 /dev/zero > "$sample/Pictures/holiday.png"
head -c 30000 /dev/zero > "$sample/budget.xlsx"
printf 'x' > "$sample/README"
for i in $(seq 1 12); do printf 'letter %s\n' "$i" > "$sample/Documents/letter-$i.txt"; done
export QT_QPA_PLATFORM=offscreen
"$bin/vornix-screenshots" "$top/docs/screenshots" "$sample"
QT_SCALE_FACTOR=2 "$bin/vornix-screenshots" "$top/docs/screenshots" "$sample"
ls "$top/docs/screenshots"
