#include "undo/TakeBack.h"

#include "undo/UndoRecorder.h"

#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vrx::undo {

namespace {

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The old content back under its name; a copy on another file system goes through a
// temporary sibling with the old file's permissions and times.
bool putBack(const std::string& stored, const std::string& path, dev_t device, std::string& reason)
{
    struct stat old {};
    if (os::stat(stored.c_str(), &old) != 0) {
        reason = failure("the kept old content is gone");
        return false;
    }
    if (old.st_dev == device) {
        if (os::renameReplacing(stored, path)) return true;
        reason = failure("putting the old content back");
        return false;
    }
    os::TemporarySibling temp(path, 0600);
    const os::FileHandle from = os::openForReading(stored);
    bool ok = temp.valid() && from;
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; ok && (n = os::read(from.get(), buffer.data(), buffer.size())) != 0;)
        ok = n > 0 && os::writeAll(temp.fd(), buffer.data(), static_cast<size_t>(n));
    if (ok) {
        os::copyMetadata(from.get(), temp.fd());
        const struct timespec times[2] = {old.st_atim, old.st_mtim};
        os::futimens(temp.fd(), times);
        ok = temp.commit();
    }
    if (!ok) reason = failure("putting the old content back");
    return ok;
}

// When the run went: from its start to the journal's last write.
struct RunWindow {
    std::int64_t from = 0, to = 0;   // seconds
};

// A killed run's temporary siblings of target: the program's own names, ours, and made while
// the run went (a finished one already has the file's own permissions). Any other file is
// someone's and stays.
void removeLeftovers(const std::string& target, const RunWindow& window)
{
    constexpr int kNamesTried = 64;
    for (int n = 0; n < kNamesTried; ++n) {
        const std::string name = os::numberedSibling(target, n);
        struct stat st {};
        if (os::lstat(name.c_str(), &st) != 0) continue;
        // When it was made: its birth time where the file system keeps one (the last change
        // of a big file can come long after the journal's last line).
        std::int64_t made = st.st_ctim.tv_sec;
        struct statx sx {};
        if (os::statx(AT_FDCWD, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
            made = sx.stx_btime.tv_sec;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && made >= window.from - 1 && made <= window.to + 1)
            os::unlink(name.c_str());
    }
}

TTakeBackResult takeBack(const TUndoEntry& entry, const RunWindow& window)
{
    TTakeBackResult result{entry.path, false, {}};
    struct stat now {};
    switch (entry.kind) {
    case EntryKind::Temporary:
        removeLeftovers(entry.path, window);
        result.restored = true;
        break;
    case EntryKind::Content:
        if (os::lstat(entry.path.c_str(), &now) != 0) result.reason = "no longer there";
        else if (!(TIdentity::Of(now) == entry.identity)) result.reason = "changed since the run: kept as it is";
        else result.restored = putBack(entry.second, entry.path, now.st_dev, result.reason);
        break;
    case EntryKind::Move:
    case EntryKind::Trash: {
        // A moved file keeps its inode; a folder's size and times change with what is in it.
        const bool there = os::lstat(entry.second.c_str(), &now) == 0 && now.st_dev == entry.identity.device &&
                           now.st_ino == entry.identity.inode;
        struct stat taken {};
        if (!there) result.reason = entry.kind == EntryKind::Trash ? "no longer in the trash" : "no longer where the run put it";
        else if (os::lstat(entry.path.c_str(), &taken) == 0) result.reason = "its old name is taken again";
        else if (!os::renameNoReplace(entry.second, entry.path)) result.reason = failure("moving it back");
        else result.restored = true;
        if (result.restored && entry.kind == EntryKind::Trash) os::unlink(entry.info.c_str());
        break;
    }
    }
    return result;
}

}  // namespace

std::vector<TTakeBackResult> TakeBack(const TUndoRun& run)
{
    std::vector<TTakeBackResult> results;
    struct stat journal {};
    const RunWindow window{run.journal.started,
                           os::stat(run.journalPath.c_str(), &journal) == 0 ? journal.st_mtim.tv_sec : run.journal.started};
    for (auto it = run.journal.entries.rbegin(); it != run.journal.entries.rend(); ++it) {
        const TTakeBackResult result = takeBack(*it, window);
        if (it->kind != EntryKind::Temporary) results.push_back(result);
    }
    std::reverse(results.begin(), results.end());
    DropRun(run.journalPath, run.journal);
    return results;
}

}  // namespace vrx::undo
