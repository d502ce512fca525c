#!/usr/bin/env bash
# Set up, build and start the desktop program. Arguments go to vornix (e.g. a folder).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
exec "${VRX_BUILD_DIR:-$top/build}/bin/vornix" "$@"
