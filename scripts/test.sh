#!/usr/bin/env bash
# Set up, build and run every test. GUI tests run offscreen.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VRX_EXTRA_PACKAGES="$top/scripts/test-packages.txt" "$top/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# The tests' settings, journals and trash stay out of the user's own folders.
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch" || true' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
# As root, the packages are also installed into a fresh Debian root and removed again.
[ "$(id -u)" -eq 0 ] && export VRX_FRESH_ROOT_TEST=1
cd "${VRX_BUILD_DIR:-$top/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
