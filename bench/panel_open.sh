#!/usr/bin/env bash
# A folder of 100 000 files in a panel window: first screen, sorting, choosing, scrolling.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${VRX_BUILD_DIR:-$top/build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
d = sys.argv[1]
for i in range(100000):
    with open(os.path.join(d, f"file{i:06d}.{['txt','doc','png','c'][i % 4]}"), "wb") as f:
        f.write(b"x" * (i % 500))
PY
QT_QPA_PLATFORM=offscreen "$bin/panel_open_bench" "$work"
