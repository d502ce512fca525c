#!/usr/bin/env bash
# Builds the Debian packages vornix, vornix-office and vornix-dev on Debian 12: installs what
# the build needs when it is missing, configures a release build with Debian's hardening
# flags in a folder of its own, packs it with CPack and checks the result with lintian.
# Usage: scripts/package.sh [OUTPUT-FOLDER]   (default: build-package/, the .deb files land there)
# Environment: VRX_PACKAGE_CONTACT (Maintainer field), VRX_PACKAGE_RELEASE (Debian revision),
# VRX_JOBS (parallel compile jobs, default: the processor count).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")
out=$(realpath -m "${1:-$top/build-package}")
build="$out/build"

"$here/install-packages.sh" "$here/packages.txt" "$here/package-packages.txt"

# The flags Debian builds its own packages with (fortify, stack protector, relro, now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags=$(dpkg-buildflags --get CFLAGS) cxxflags=$(dpkg-buildflags --get CXXFLAGS)
cppflags=$(dpkg-buildflags --get CPPFLAGS) ldflags=$(dpkg-buildflags --get LDFLAGS)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVRX_BUILD_TESTS=OFF
         "-DCMAKE_C_FLAGS=$cflags $cppflags" "-DCMAKE_CXX_FLAGS=$cxxflags $cppflags"
         "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags"
         "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags")
command -v ccache >/dev/null && options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -n "${VRX_PACKAGE_CONTACT:-}" ] && options+=("-DVRX_PACKAGE_CONTACT=$VRX_PACKAGE_CONTACT")
[ -n "${VRX_PACKAGE_RELEASE:-}" ] && options+=("-DVRX_PACKAGE_RELEASE=$VRX_PACKAGE_RELEASE")
cmake -S "$top" -B "$build" "${generator[@]}" "${options[@]}"
cmake --build "$build" --parallel "${VRX_JOBS:-$(nproc)}"
rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$out")
rm -rf "$out/_CPack_Packages"

ls -l "$out"/*.deb
# Warnings and errors fail the build; the notes lintian gives as information are listed.
lintian --info --fail-on error,warning "$out"/*.deb
