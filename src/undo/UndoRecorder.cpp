/*
 * Turns the changes of one run into journal lines and keeps what is needed to take them back.
 * KeepContent, Creating, Moving and Trashed share one path: lock the mutex, let begin() open the
 * journal on first use, gather the facts, then append() one line. KeepContent secures the old
 * content in a store before its line is written. The mutex is not recursive, so begin(), append(),
 * storeFor(), keepCopy() and note() rely on the caller's lock and must not take it again. After
 * Finish() begin() refuses, so the recorder takes no more changes.
 */
#include "undo/UndoRecorder.h"

#include "platform/Files.h"
#include "platform/ProgramFolders.h"
#include "platform/SystemCalls.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

namespace vrx::undo {

namespace {

constexpr int kFlushEvery = 256;
constexpr size_t kMostNotes = 20;

std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The top folder of the file system that holds path: the last folder up the tree that is
// still on the same device.
std::string fileSystemTop(const std::string& path, dev_t device)
{
    // For /mnt/disk/a/f on a disk mounted at /mnt/disk, top goes from /mnt/disk/a to /mnt/disk;
    // /mnt is on another device, so the climb ends there.
    std::string top = parentOf(path);
    while (top != "/") {
        const std::string up = parentOf(top);
        struct stat st {};
        if (os::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

// A folder of ours: made now, or found as a real folder (not a link) that only we can use.
bool ownFolder(const std::string& path)
{
    // Trying mkdir first leaves no gap between a check and the creation. Only an entry that
    // already exists is inspected, with lstat so that a link is not followed.
    if (os::mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    return os::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Journals name files absolutely: undo may run from any folder.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    return error ? path : here + "/" + path;
}

std::string storeRootName() { return ".vrx-undo-" + std::to_string(::geteuid()); }

}  // namespace

void DropRun(const std::string& journalPath, const TUndoJournal& journal)
{
    std::set<std::string> folders;
    for (const TUndoEntry& entry : journal.entries) {
        // Only Content entries own a stored file. In a Move or Trash entry, second is the user's
        // own file at its new place, and unlinking it would lose data.
        if (entry.kind != EntryKind::Content) continue;
        os::unlink(entry.second.c_str());
        folders.insert(parentOf(entry.second));
    }
    for (const std::string& folder : folders) {
        os::rmdir(folder.c_str());
        // The store root at a file system's top goes when its last run has gone.
        const std::string root = parentOf(folder);
        // A shorter path must be ruled out first, since the unsigned subtraction would wrap and
        // substr would throw. rmdir leaves the root alone while it still holds another run's
        // folder.
        if (root.size() >= storeRootName().size() && root.substr(root.size() - storeRootName().size()) == storeRootName())
            os::rmdir(root.c_str());
    }
    // The journal goes last because it names the stored files: a drop that was cut short can then
    // be repeated.
    os::unlink(journalPath.c_str());
}

TUndoRecorder::TUndoRecorder(UndoKind kind, TUndoLimits limits) : kind_(kind), limits_(limits) {}

TUndoRecorder::~TUndoRecorder() { Finish(); }

bool TUndoRecorder::begin()
{
    if (fd_ >= 0) return true;
    if (failed_ || finished_) return false;
    // Set ahead of the work so that each early return below leaves it set: later calls then fail
    // at once and do not add the same note again.
    failed_ = true;   // until it worked
    const std::string folder = UndoFolder();
    if (!os::makeFolders(folder)) {
        note("no undo journal: cannot make " + folder + ": " + std::strerror(errno));
        return false;
    }
    // This run is one of the runs to keep.
    std::vector<TUndoRun> older = ListUndoRuns();
    std::erase_if(older, [this](const TUndoRun& run) { return run.journal.kind != kind_; });
    // This run fills one place: with runsToKeep 3 the loop drops from index 2 on, with 1 or less
    // from index 0. The runs worth keeping must therefore come first in the list.
    for (size_t k = static_cast<size_t>(std::max(0, limits_.runsToKeep - 1)); k < older.size(); ++k)
        DropRun(older[k].journalPath, older[k].journal);

    // Tells apart recorders of one process that start within the same second; the pid does so for
    // processes.
    static std::atomic<unsigned> counter{0};
    const std::time_t now = std::time(nullptr);
    runName_ = std::string(UndoKindName(kind_)) + "-" + std::to_string(now) + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
    journalPath_ = folder + "/" + runName_ + ".journal";
    fd_ = os::open(journalPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        note("no undo journal: cannot create " + journalPath_ + ": " + std::strerror(errno));
        return false;
    }
    const std::string header =
        std::string("vrx-undo 1\nkind ") + UndoKindName(kind_) + "\nstarted " + std::to_string(now) + "\n";
    if (!os::writeAll(fd_, header.data(), header.size())) {
        note("no undo journal: cannot write " + journalPath_ + ": " + std::strerror(errno));
        os::close(fd_);
        fd_ = -1;
        return false;
    }
    failed_ = false;
    return true;
}

bool TUndoRecorder::append(const TUndoEntry& entry)
{
    const std::string line = FormatEntry(entry);
    if (!os::writeAll(fd_, line.data(), line.size())) {
        note("the undo journal could not be written: " + std::string(std::strerror(errno)));
        return false;
    }
    ++entries_;
    if (++unflushed_ >= kFlushEvery) {
        // The 256th line since the last flush lands here, so at most 255 written lines wait for
        // the disk.
        os::fsync(fd_);
        unflushed_ = 0;
    }
    return true;
}

std::string TUndoRecorder::storeFor(dev_t device, const std::string& target)
{
    // A device whose store could not be made is remembered with an empty name, so it is not tried
    // again for each file.
    const auto known = stores_.find(device);
    if (known != stores_.end()) return known->second;
    std::string store;
    struct stat data {};
    if (os::stat(UndoFolder().c_str(), &data) == 0 && data.st_dev == device) {
        store = UndoFolder() + "/" + runName_ + ".store";
        if (!ownFolder(store)) store.clear();
    } else {
        const std::string root = fileSystemTop(target, device) + "/" + storeRootName();
        store = root + "/" + runName_;
        if (!ownFolder(root) || !ownFolder(store)) store.clear();
    }
    stores_[device] = store;
    return store;
}

bool TUndoRecorder::keepCopy(const std::string& target, const struct stat& st, std::string& stored)
{
    // Only copies count towards the limit, not links. With a limit of 2 GiB and 1.5 GiB copied, a
    // file of 0.6 GiB is refused.
    if (copied_ + st.st_size > limits_.copyLimit) {
        note(target + " cannot be taken back: keeping a copy would pass the undo store's size limit");
        return false;
    }
    const std::string store = UndoFolder() + "/" + runName_ + ".store";
    if (!ownFolder(store)) return false;
    stored = store + "/" + std::to_string(entries_ + 1);
    if (!os::copyFileContents(target, stored)) return false;
    const os::FileHandle from = os::openForReading(target);
    const os::FileHandle to(os::open(stored.c_str(), O_WRONLY | O_CLOEXEC));
    if (from && to) {
        os::copyMetadata(from.get(), to.get());
        // The times come from the stat taken before the copy, as reading the target may have
        // changed its access time, and are set after the content is written.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        os::futimens(to.get(), times);
    }
    copied_ += st.st_size;
    return true;
}

bool TUndoRecorder::KeepContent(const std::string& target, const std::string& newContent)
{
    const std::lock_guard lock(mutex_);
    if (!begin()) return false;
    struct stat st {};
    struct stat now {};
    if (os::stat(target.c_str(), &st) != 0 || os::lstat(newContent.c_str(), &now) != 0) {
        note(target + " cannot be taken back: " + std::strerror(errno));
        return false;
    }
    const std::string store = storeFor(st.st_dev, target);
    std::string stored = store + "/" + std::to_string(entries_ + 1);
    // The link shares the old file's inode, so the content survives when the target's name goes to
    // another file; writing into the target in place would change the stored content too. An empty
    // store skips link() and goes to the copy.
    if (store.empty() || os::link(target.c_str(), stored.c_str()) != 0) {
        if (!keepCopy(target, st, stored)) {
            note(target + " cannot be taken back: no undo store could hold its old content");
            return false;
        }
    }
    return append({EntryKind::Content, absolute(target), absolute(stored), {}, TIdentity::Of(now)});
}

bool TUndoRecorder::Creating(const std::string& target)
{
    const std::lock_guard lock(mutex_);
    if (!begin()) return false;
    return append({EntryKind::Temporary, absolute(target), {}, {}, {}});
}

bool TUndoRecorder::Moving(const std::string& from, const std::string& to)
{
    const std::lock_guard lock(mutex_);
    if (!begin()) return false;
    struct stat st {};
    if (os::lstat(from.c_str(), &st) != 0) return false;
    return append({EntryKind::Move, absolute(from), absolute(to), {}, TIdentity::Of(st)});
}

bool TUndoRecorder::Trashed(const std::string& path, const std::string& trashFile, const std::string& infoFile)
{
    const std::lock_guard lock(mutex_);
    if (!begin()) return false;
    struct stat st {};
    // By now the file lies in the trash, so its identity is read there and not at path.
    if (os::lstat(trashFile.c_str(), &st) != 0) return false;
    return append({EntryKind::Trash, absolute(path), absolute(trashFile), absolute(infoFile), TIdentity::Of(st)});
}

void TUndoRecorder::Finish()
{
    const std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (fd_ < 0) return;
    os::writeAll(fd_, "done\n", 5);
    os::fsync(fd_);
    os::close(fd_);
    fd_ = -1;
}

void TUndoRecorder::note(std::string text)
{
    // After 20 notes one closing line is added; the size is then 21 and later notes are dropped.
    if (notes_.size() < kMostNotes) notes_.push_back(std::move(text));
    else if (notes_.size() == kMostNotes) notes_.push_back("... and more");
}

std::vector<std::string> TUndoRecorder::Notes() const
{
    const std::lock_guard lock(mutex_);
    return notes_;
}

}  // namespace vrx::undo
