#!/usr/bin/env bash
# Packs the build with CPack, checks what the packages say and hold, installs the main
# package into a throw-away dpkg root, runs what it installed, removes it and looks for
# anything left behind. Usage: package_test.sh BUILD-FOLDER VERSION
# (The same in a fresh Debian root, with apt-get: scripts/package-install-test.sh.)
set -euo pipefail
build=$1 version=$2
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing into a dpkg root needs root"; exit 77; }
for tool in cpack dpkg dpkg-deb strace man; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
main="$work/out/vornix_${version}_amd64.deb"
[ -f "$main" ] || fail "no $(basename "$main") among: $(ls "$work/out")"

# The main package needs Qt and not the office suite; the office module brings its own.
depends=$(dpkg-deb -f "$main" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "vornix Depends lacks Qt: $depends"
[[ $depends == *libzip* ]] || fail "vornix Depends lacks libzip, which the documents load: $depends"
[[ $depends != *uno* && $depends != *libreoffice* ]] || fail "vornix depends on the office suite: $depends"
contents=$(dpkg-deb -c "$main" | awk '{print $6}')
for path in ./usr/bin/vornix ./usr/bin/vrx ./usr/share/man/man1/vrx.1.gz ./usr/share/man/man1/vornix.1.gz \
            ./usr/share/vornix/deutsch.lng ./usr/share/vornix/help/CONTENTS.htm ./usr/share/applications/vornix.desktop \
            ./usr/share/icons/hicolor/scalable/apps/vornix.svg ./usr/share/bash-completion/completions/vrx \
            ./usr/share/doc/vornix/copyright; do
  grep -qx -- "$path" <<<"$contents" || fail "vornix lacks $path"
done
! grep -E '\.so$|\.plgn$|^\./usr/include' <<<"$contents" || fail "vornix holds what belongs to another package"
office=$(ls "$work"/out/vornix-office_*.deb 2>/dev/null || true)
if [ -n "$office" ]; then
  office_depends=$(dpkg-deb -f "$office" Depends)
  [[ $office_depends == *"vornix (= $version)"* && $office_depends == *libuno-sal3* ]] ||
    fail "vornix-office Depends: $office_depends"
  dpkg-deb -c "$office" | grep ' ./usr/lib/vornix/vornix-office.so$' >/dev/null || fail "vornix-office lacks its module"
fi
dpkg-deb -c "$work"/out/vornix-dev_*.deb | grep ' ./usr/include/vornix/plugin.h$' >/dev/null || fail "vornix-dev lacks plugin.h"

# A throw-away root with an empty package database; the libraries come from this system.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
find "$root" -mindepth 1 | sort >"$work/before"
dpkg --root="$root" --force-depends --log=/dev/null -i "$main" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -i"; }

[ "$("$root/usr/bin/vrx" --version)" = "vrx $version" ] || fail "vrx --version: $("$root/usr/bin/vrx" --version)"
[ "$("$root/usr/bin/vornix" --version)" = "vornix $version" ] || fail "vornix --version: $("$root/usr/bin/vornix" --version)"
page=$(MANWIDTH=80 man -l -P cat "$root/usr/share/man/man1/vrx.1.gz" 2>&1)
grep -q "EXIT STATUS" <<<"$page" && grep -q "vrx rename" <<<"$page" || fail "man vrx: $page"
# shellcheck disable=SC1091
reply=$(source "$root/usr/share/bash-completion/completions/vrx"
        COMP_WORDS=("$root/usr/bin/vrx" de); COMP_CWORD=1; _vrx; echo "${COMPREPLY[*]}")
[ "$reply" = delete ] || fail "bash completion of 'vrx de': '$reply'"

# The desktop program starts, finds its data below the installed share/vornix (the German
# texts chosen for the user), leaves the program folder alone and ends by itself.
home="$work/home"
mkdir -p "$home/config/vornix"
printf '[MainProgram]\nLanguageId=deutsch.lng\n' >"$home/config/vornix/registry.ini"
HOME=$home XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen VRX_QUIT_AFTER_MS=300 \
  timeout 60 strace -f -qq -e trace=openat -o "$work/strace" "$root/usr/bin/vornix" >"$work/vornix.log" 2>&1 ||
  { cat "$work/vornix.log"; fail "vornix did not start and end"; }
grep -q "\"$root/usr/share/vornix/deutsch.lng\", O_RDONLY[^)]*) = [0-9]" "$work/strace" ||
  fail "vornix did not read $root/usr/share/vornix/deutsch.lng"
[ ! -e "$root/usr/bin/vrx.ini" ] || fail "vornix made a settings file beside the program"
[ -d "$home/config/VRX" ] || fail "vornix did not settle its settings in the user's folder"

dpkg --root="$root" --log=/dev/null -P vornix >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P"; }
find "$root" -mindepth 1 | grep -v "^$root/var/lib/dpkg/" | sort >"$work/after"
grep -v "^$root/var/lib/dpkg/" "$work/before" | diff - "$work/after" || fail "removing vornix left the files above"

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$work"/out/*.deb || fail "lintian"
fi
echo "packages, installation and removal: fine"
