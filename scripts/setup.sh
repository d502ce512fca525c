#!/usr/bin/env bash
# Installs the Debian packages that are missing (only those), then configures and builds.
# Idempotent; runs as root or, through sudo, as a user.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")

# shellcheck disable=SC2086
"$here/install-packages.sh" "$here/packages.txt" ${VRX_EXTRA_PACKAGES:-}

build=${VRX_BUILD_DIR:-$top/build}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$(nproc)"
