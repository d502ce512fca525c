#pragma once
// A copy under way: a hidden sibling of the final target (".NAME.vrxpartN"), created
// exclusively and locked while it is written, that takes the target's name only when the copy
// is complete, also in a folder the run has just made: a killed run never leaves a cut-short
// file under a real name. Removed when it goes out of scope unplaced, so a failed or cancelled
// copy leaves nothing behind and never touches an existing target; what a killed run left is
// removed by the next run over that folder (RemoveLeftoverParts).

#include "platform/FileHandle.h"

#include <string>
#include <string_view>

namespace vrx::fileops {

class PendingTarget {
public:
    PendingTarget() = default;
    ~PendingTarget() { discard(); }
    PendingTarget(PendingTarget&& other) noexcept;
    PendingTarget& operator=(PendingTarget&& other) noexcept;
    PendingTarget(const PendingTarget&) = delete;
    PendingTarget& operator=(const PendingTarget&) = delete;

    // A new empty file (mode 0600) next to target; false with errno on failure.
    bool createFile(const std::string& target);
    // A new symbolic link holding linkText next to target.
    bool createLink(const std::string& target, const std::string& linkText);
    // A new name next to target for the file existing (a hard link to it).
    bool createHardLink(const std::string& target, const std::string& existing);

    bool valid() const { return !path_.empty(); }
    int fd() const { return handle_.get(); }
    const std::string& path() const { return path_; }
    // Closes the file; false with errno when the close reports a late write error.
    bool close();
    // Gives the finished file the target's name. Without replace an existing target is never
    // replaced (false, errno EEXIST). False with errno on failure; the file stays pending.
    bool place(const std::string& target, bool replace);
    void discard();

private:
    template <typename Create>
    bool createNear(const std::string& target, Create create);

    std::string path_;
    os::FileHandle handle_;
};

// Whether name is one this program gives its pending copies.
bool IsPartName(std::string_view name);
// Removes from folder the pending copies that no living run holds: files still locked by their
// writer stay, and so do links younger than a minute (a link cannot be locked). Returns how
// many were removed.
int RemoveLeftoverParts(const std::string& folder);

}  // namespace vrx::fileops
