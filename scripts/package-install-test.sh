#!/usr/bin/env bash
# Installs the built packages into a fresh Debian 12 root the way a user would
# (apt-get install ./vornix_*.deb), checks that vrx, man vrx and vornix work there, removes
# the package with apt-get and checks that it took exactly its own files with it.
# Needs root, zip and the Debian mirror (VRX_MIRROR, default deb.debian.org); a few minutes.
# Usage: scripts/package-install-test.sh [FOLDER-WITH-DEBS]   (default: build-package/)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
debs=$(realpath "${1:-$(dirname "$here")/build-package}")
mirror=${VRX_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "package-install-test.sh: needs root (debootstrap, chroot)" >&2; exit 2; }
main=$(ls "$debs"/vornix_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$main" ] || { echo "package-install-test.sh: no vornix_*_amd64.deb in $debs (run scripts/package.sh)" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
  list=$(mktemp); echo debootstrap >"$list"; "$here/install-packages.sh" "$list"; rm -f "$list"
fi

root=$(mktemp -d /var/tmp/vornix-root.XXXXXX)
chmod 755 "$root"   # a system root: programs that drop their privileges must reach it
cleanup() {
  for mount in dev/pts dev proc; do umount "$root/$mount" 2>/dev/null || true; done
  # Only a root whose mounts are gone is deleted, so nothing of the host goes with it.
  if ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
}
trap cleanup EXIT
step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

step "debootstrap bookworm into $root"
debootstrap --variant=minbase --include=man-db bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 30 "$root.debootstrap.log"; fail "debootstrap"; }
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/tmp/debs"
cp "$debs"/*.deb "$root/tmp/debs/"

snapshot() {   # every path of the root that packages own or that programs might leave
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run -o -path /root \
      -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \) -prune -o -print | sort
}

step "apt-get install ./$(basename "$main")"
in_root apt-get install -y --no-install-recommends "./tmp/debs/$(basename "$main")" || fail "apt-get install"

step "vrx --version, man vrx, vornix"
version=$(dpkg-deb -f "$main" Version)
[ "$(in_root vrx --version)" = "vrx ${version%-*}" ] || fail "vrx --version: $(in_root vrx --version)"
[ "$(in_root vornix --version)" = "vornix ${version%-*}" ] || fail "vornix --version: $(in_root vornix --version)"
in_root env MANWIDTH=80 man -P cat vrx | grep -q "EXIT STATUS" || fail "man vrx"
in_root env MANWIDTH=80 man -P cat vornix | grep -q "vornix" || fail "man vornix"
in_root mkdir -p /tmp/home
in_root env HOME=/tmp/home QT_QPA_PLATFORM=offscreen VRX_QUIT_AFTER_MS=500 timeout 60 vornix /usr/share/vornix ||
  fail "vornix did not start and end"
[ -d "$root/tmp/home/.config/VRX" ] || fail "vornix did not settle its settings in ~/.config/VRX"

step "vrx replace in a Word document (libzip is loaded at run time)"
docx="$root/tmp/docx"
mkdir -p "$docx/_rels" "$docx/word"
cat >"$docx/[Content_Types].xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>
XML
cat >"$docx/_rels/.rels" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>
XML
cat >"$docx/word/document.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Hello packaged world</w:t></w:r></w:p></w:body></w:document>
XML
(cd "$docx" && zip -q -X -r ../letter.docx '[Content_Types].xml' _rels word) || fail "zip (package zip) is needed for the document check"
in_root vrx replace --find Hello --with Bye /tmp/letter.docx | grep -q "^successful" || fail "vrx replace in a .docx"

snapshot >"$root/tmp/before"
in_root dpkg -L vornix | sort >"$root/tmp/owned"
step "apt-get remove vornix"
in_root apt-get remove -y vornix || fail "apt-get remove"
state=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' vornix 2>/dev/null || true)
[ -z "$state" ] || [[ $state == un* ]] || fail "after apt-get remove, dpkg still has vornix as '$state'"
snapshot >"$root/tmp/after"
added=$(comm -13 "$root/tmp/before" "$root/tmp/after")
[ -z "$added" ] || fail "removing vornix created: $added"
gone_elsewhere=$(comm -23 "$root/tmp/before" "$root/tmp/after" | comm -23 - "$root/tmp/owned")
[ -z "$gone_elsewhere" ] || fail "removing vornix took files it did not own: $gone_elsewhere"
while read -r path; do   # what stays of its own must be a folder other packages still use
  [ -n "$path" ] || continue
  [ -d "$root$path" ] && [ -n "$(ls -A "$root$path")" ] || fail "left behind: $path"
done < <(comm -12 "$root/tmp/owned" "$root/tmp/after")
echo "installed, ran and removed cleanly in a fresh Debian 12 root"
