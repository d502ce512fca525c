#include "panels/DriveSource.h"

#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <atomic>
#include <sstream>

namespace vrx::panels {

int DriveSource::DriveOfPath(std::string_view path) const
{
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < DriveCount(); ++i) {
        const std::string root = DriveRoot(i);
        const bool inside = root == "/" ? !path.empty() && path.front() == '/'
                                        : path.substr(0, root.size()) == root &&
                                              (path.size() == root.size() || path[root.size()] == '/');
        if (inside && (best < 0 || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
std::string unescapeMountField(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isPseudoFileSystem(const std::string& type)
{
    static const char* const pseudo[] = {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue",
                                         "debugfs", "tracefs", "securityfs", "pstore", "bpf", "configfs",
                                         "fusectl", "hugetlbfs", "autofs", "binfmt_misc", "efivarfs",
                                         "nsfs", "rpc_pipefs", "selinuxfs", "overlay", "squashfs"};
    for (const char* p : pseudo)
        if (type == p) return true;
    return false;
}

bool isBrowsedMountPoint(const std::string& root)
{
    if (root == "/") return true;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run/", "/boot/efi", "/snap/", "/var/lib/"})
        if (root.rfind(prefix, 0) == 0 && root.rfind("/run/media/", 0) != 0) return false;
    return true;
}

std::string readMountInfo()
{
    os::FileHandle file = os::openForReading("/proc/self/mountinfo");
    std::string text;
    if (!file) return text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = os::read(file.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::atomic<const DriveSource*> installedDrives{nullptr};

}  // namespace

std::vector<std::string> MountPointList::ParseMountInfo(std::string_view text)
{
    std::vector<std::string> roots{"/"};
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
        while (fields >> field && field != "-") {}
        std::string type;
        if (!(fields >> type)) continue;
        mountPoint = unescapeMountField(mountPoint);
        if (isPseudoFileSystem(type) || !isBrowsedMountPoint(mountPoint)) continue;
        bool known = false;
        for (const auto& r : roots) known = known || r == mountPoint;
        if (!known) roots.push_back(mountPoint);
    }
    return roots;
}

MountPointList::MountPointList() : roots_(ParseMountInfo(readMountInfo())) {}

MountPointList::MountPointList(std::vector<std::string> roots) : roots_(std::move(roots)) {}

std::string MountPointList::DriveRoot(int index) const
{
    return index >= 0 && index < DriveCount() ? roots_[static_cast<std::size_t>(index)] : std::string();
}

bool MountPointList::DriveReady(int index) const
{
    if (index < 0 || index >= DriveCount()) return false;
    struct stat st {};
    return os::stat(roots_[static_cast<std::size_t>(index)].c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const DriveSource& ProgramDrives()
{
    if (const DriveSource* drives = installedDrives.load()) return *drives;
    static const MountPointList mounts;
    return mounts;
}

void SetProgramDrives(const DriveSource* drives) { installedDrives.store(drives); }

}  // namespace vrx::panels
