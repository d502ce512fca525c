#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a build tree of its
# own (build-sanitize, or $VRX_SANITIZE_BUILD_DIR). Any finding fails the test that made it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VRX_SANITIZE_BUILD_DIR:-$top/build-sanitize}"
# shellcheck disable=SC2086
"$top/scripts/install-packages.sh" "$top/scripts/packages.txt" "$top/scripts/test-packages.txt"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -G Ninja "${launcher[@]}" -DVRX_SANITIZE=address,undefined
cmake --build "$build" --parallel "${VRX_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch" || true' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
# Leaks in the system's own libraries (fontconfig, the office suite's) are not ours to fix.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/support/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure --parallel "${VRX_JOBS:-$(nproc)}" --timeout 1800
