#include "fileops/PendingTarget.h"

#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <climits>

namespace vrx::fileops {

PendingTarget::PendingTarget(PendingTarget&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::move(other.handle_)), direct_(other.direct_)
{
    other.path_.clear();
}

PendingTarget& PendingTarget::operator=(PendingTarget&& other) noexcept
{
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        handle_ = std::move(other.handle_);
        direct_ = other.direct_;
        other.path_.clear();
    }
    return *this;
}

template <typename Create>
bool PendingTarget::createNear(const std::string& target, Create create)
{
    discard();
    const std::string folder = os::parentFolder(target);
    const std::string name(os::baseName(target));
    std::string stem = "." + name + ".vrxpart";
    if (stem.size() > NAME_MAX - 12) stem = ".vrxpart";
    for (int n = 0; n < INT_MAX; ++n) {
        const std::string candidate = os::joinPath(folder.empty() ? "." : folder, stem + std::to_string(n));
        if (create(candidate)) {
            path_ = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool PendingTarget::createFile(const std::string& target)
{
    return createNear(target, [this](const std::string& candidate) {
        handle_ = os::openExclusiveWrite(candidate, 0600);
        return handle_.valid();
    });
}

bool PendingTarget::createLink(const std::string& target, const std::string& linkText)
{
    return createNear(target, [&linkText](const std::string& candidate) {
        return os::symlink(linkText.c_str(), candidate.c_str()) == 0;
    });
}

bool PendingTarget::createDirect(const std::string& target)
{
    discard();
    handle_ = os::openExclusiveWrite(target, 0600);
    if (!handle_) return false;
    path_ = target;
    direct_ = true;
    return true;
}

bool PendingTarget::close() { return !handle_.valid() || handle_.reset() == 0; }

bool PendingTarget::place(const std::string& target, bool replace)
{
    if (path_.empty() || (direct_ && target != path_)) {
        errno = EINVAL;
        return false;
    }
    if (direct_) {
        handle_.reset();
        path_.clear();
        return true;
    }
    const bool placed = replace ? os::renameReplacing(path_, target) : os::renameNoReplace(path_, target);
    if (placed) {
        handle_.reset();
        path_.clear();
    }
    return placed;
}

void PendingTarget::discard()
{
    handle_.reset();
    if (!path_.empty()) os::unlink(path_.c_str());
    path_.clear();
    direct_ = false;
}

}  // namespace vrx::fileops
