/*
 * Turns mountinfo text into a list with one entry per mount point and decides which of these
 * mounts to offer for browsing. Each line is split into fields first and its escapes are undone
 * afterwards. The lookup of the mount behind a path and the browsing test share one helper that
 * compares whole folder names. Nothing here keeps state between calls.
 */
#include "drives/MountTable.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace vrx::drives {

namespace {

bool startsWithFolder(std::string_view path, std::string_view folder)
{
    // The root needs its own case: the general test below would look for a second "/" at path[1]
    // and so refuse "/home".
    if (folder == "/") return !path.empty() && path.front() == '/';
    // "/mnt" holds "/mnt/usb" but not "/mnt2", where the character after the prefix is "2".
    return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string unescapeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const size_t left = field.size() - i;
        if (field[i] == '\\' && left >= 4) {
            if (field[i + 1] == 'x') {
                const int hi = hexValue(field[i + 2]);
                const int lo = hexValue(field[i + 3]);
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    i += 3;
                    continue;
                }
            }
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits one byte: \377 gives 3*64 + 7*8 +
            // 7 = 255, and \040 gives 32, a blank. A backslash that starts no complete escape is
            // copied as it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string part;
        while (fields >> part) parts.push_back(part);
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        if (parts.size() < 5 || dash == parts.end() || std::distance(dash, parts.end()) < 3) continue;
        MountEntry entry;
        // Unescaping has to wait until the line is split, or a blank in the mount point would cut
        // it into two parts.
        entry.mountPoint = unescapeMountField(parts[4]);
        entry.fsType = *(dash + 1);
        entry.source = unescapeMountField(*(dash + 2));
        std::erase_if(mounts, [&](const MountEntry& m) { return m.mountPoint == entry.mountPoint; });
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

bool isPseudoFileSystem(std::string_view fsType)
{
    // The array size must equal the number of names: a larger one would leave empty names at the
    // end, and these would match an empty type.
    static constexpr std::array<std::string_view, 28> kPseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "pstore", "securityfs",
        "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "overlay", "squashfs", "selinuxfs",
        "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "ramfs-internal", "nfsd"};
    return std::find(kPseudo.begin(), kPseudo.end(), fsType) != kPseudo.end();
}

bool isNetworkFileSystem(std::string_view fsType)
{
    static constexpr std::array<std::string_view, 11> kNetwork = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "fuse.rclone",
        "9p", "afs", "fuse.davfs"};
    return std::find(kNetwork.begin(), kNetwork.end(), fsType) != kNetwork.end();
}

// The result points into mounts, so it holds only while that vector is unchanged; it is null when
// no mount point fits. With "/" and "/home" mounted, "/home/a" gives "/home".
const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, std::string_view path)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts)
        if (startsWithFolder(path, m.mountPoint) && (best == nullptr || m.mountPoint.size() > best->mountPoint.size()))
            best = &m;
    return best;
}

bool isBrowsable(const MountEntry& mount, std::string_view homeMountPoint)
{
    const std::string_view point = mount.mountPoint;
    // The root is always there to browse, whatever holds it (an overlay in a container).
    if (point == "/") return true;
    if (isPseudoFileSystem(mount.fsType)) return false;
    if (point == homeMountPoint) return true;
    // This must come before the system folders, because "/run/media/x" also lies under "/run" and
    // would be refused there.
    for (std::string_view media : {"/media", "/run/media", "/mnt"})
        if (startsWithFolder(point, media) && point != media) return true;
    if (isNetworkFileSystem(mount.fsType)) return true;
    for (std::string_view system : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/tmp"})
        if (startsWithFolder(point, system)) return false;
    // What is left counts only when its source begins with "/dev/"; rfind with position 0 tests
    // just the start.
    return mount.source.rfind("/dev/", 0) == 0;
}

}  // namespace vrx::drives
