#!/usr/bin/env bash
# Packs the build and runs scripts/package-install-test.sh on the packages: apt-get install
# into a fresh Debian 12 root, run, apt-get remove. It needs root and the Debian mirror and
# takes minutes, so it runs where scripts/test.sh asks for it (VRX_FRESH_ROOT_TEST=1).
# Usage: fresh_root_test.sh BUILD-FOLDER SOURCE-FOLDER
set -euo pipefail
build=$1 source=$2
[ "${VRX_FRESH_ROOT_TEST:-0}" = 1 ] || { echo "skipped: set VRX_FRESH_ROOT_TEST=1 (scripts/test.sh does as root)"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
"$source/scripts/package-install-test.sh" "$out"
