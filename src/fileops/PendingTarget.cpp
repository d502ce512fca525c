/*
 * Builds a file, symbolic link or hard link under a temporary name beside its target, then renames
 * it into place. The three create methods share createNear, which finds a free name and keeps it
 * in path_; a non-empty path_ means there is something to unlink. A successful place() empties
 * path_, so the discard() in the destructor spares the finished target. RemoveLeftoverParts finds
 * abandoned parts by name and tells live ones by their lock.
 */
#include "fileops/PendingTarget.h"

#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

#include <sys/file.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

namespace vrx::fileops {

namespace {

constexpr const char* kPartMark = ".vrxpart";

}  // namespace

PendingTarget::PendingTarget(PendingTarget&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::move(other.handle_))
{
    // A moved-from string may keep its text, and then the destructor of other would unlink the
    // part that now belongs here.
    other.path_.clear();
}

PendingTarget& PendingTarget::operator=(PendingTarget&& other) noexcept
{
    if (this != &other) {
        // The part held so far goes first; otherwise it would stay on disk with no owner.
        discard();
        path_ = std::move(other.path_);
        handle_ = std::move(other.handle_);
        other.path_.clear();
    }
    return *this;
}

// create tries one candidate and must leave errno set on failure: EEXIST moves on to the next
// number, another error ends the search. For "a.txt" the names are ".a.txt.vrxpart0",
// ".a.txt.vrxpart1" and so on.
template <typename Create>
bool PendingTarget::createNear(const std::string& target, Create create)
{
    discard();
    const std::string folder = os::parentFolder(target);
    const std::string name(os::baseName(target));
    std::string stem = "." + name + kPartMark;
    // Keeps room for the number, at most ten digits. With a NAME_MAX of 255, a 235-byte name gives
    // a stem of 244, over 243, so the mark alone is used.
    if (stem.size() > NAME_MAX - 12) stem = kPartMark;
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
        // The lock tells a later run that this part is being written (it ends with the process).
        if (handle_) os::flock(handle_.get(), LOCK_EX | LOCK_NB);
        return handle_.valid();
    });
}

bool PendingTarget::createLink(const std::string& target, const std::string& linkText)
{
    return createNear(target, [&linkText](const std::string& candidate) {
        return os::symlink(linkText.c_str(), candidate.c_str()) == 0;
    });
}

bool PendingTarget::createHardLink(const std::string& target, const std::string& existing)
{
    return createNear(target, [&existing](const std::string& candidate) {
        return os::link(existing.c_str(), candidate.c_str()) == 0;
    });
}

bool PendingTarget::close() { return !handle_.valid() || handle_.reset() == 0; }

bool PendingTarget::place(const std::string& target, bool replace)
{
    if (path_.empty()) {
        errno = EINVAL;
        return false;
    }
    const bool placed = replace ? os::renameReplacing(path_, target) : os::renameNoReplace(path_, target);
    if (placed) {
        // The result of this close is dropped; call close() before place() to learn of a late
        // write error.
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
}

bool IsPartName(std::string_view name)
{
    const std::string_view mark(kPartMark);
    std::size_t digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0) return false;
    name.remove_suffix(digits);
    return name.size() >= mark.size() && name.starts_with('.') && name.ends_with(mark);
}

int RemoveLeftoverParts(const std::string& folder)
{
    // Names are collected first so that the folder doesn't change while it is being read.
    std::vector<std::string> parts;
    {
        os::FolderReader reader(folder);
        while (auto item = reader.next())
            if (IsPartName(item->name)) parts.push_back(os::joinPath(folder, item->name));
    }
    int removed = 0;
    for (const std::string& part : parts) {
        struct stat st {};
        if (os::lstat(part.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // A modification time in the future gives a negative age, so such a link stays too.
            if (time(nullptr) - st.st_mtime < 60) continue;
        } else if (S_ISREG(st.st_mode)) {
            const os::FileHandle file(os::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            // LOCK_NB makes a held lock fail at once instead of waiting for the writer to finish.
            if (!file || os::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        } else {
            continue;
        }
        removed += os::unlink(part.c_str()) == 0;
    }
    return removed;
}

}  // namespace vrx::fileops
