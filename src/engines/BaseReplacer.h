#pragma once
// What every replacement engine shares: the stop flag of the worker that owns it, the backup
// choice, the size and replacement count of the file in hand, and the file-level steps that make
// a rewrite safe. A plain file is never changed in place: the new content goes to a temporary
// sibling (the file's name with a number appended, created exclusively), which is flushed and
// then renamed over the file in one step, after a backup (hard link, or copy) when asked.

#include "engines/Reason.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vrx::undo {
class TUndoRecorder;
}

namespace vrx::engines {

// The two files of one rewrite, from OpenSource (or OpenSourceAndTemp) to FinishReplace.
class TRewriteFiles {
public:
    const std::string& fileName() const { return fileName_; }
    // The file whose content changes: fileName with symbolic links resolved.
    const std::string& targetPath() const { return targetPath_; }
    int sourceFd() const { return source_.get(); }
    int tempFd() const { return temp_ ? temp_->fd() : -1; }
    const std::string& tempPath() const;
    int tempNumber() const { return temp_ ? temp_->number() : -1; }
    bool isOpen() const { return source_.valid() && temp_ && temp_->valid(); }
    bool hasTemp() const { return temp_ != nullptr; }

private:
    friend class TBaseReplacer;
    std::string fileName_;
    std::string targetPath_;
    os::FileHandle source_;
    std::unique_ptr<os::TemporarySibling> temp_;
    mode_t sourceMode_ = 0;
    nlink_t sourceLinks_ = 0;
    struct stat opened_ {};   // the file as it was when opened, to see a change by someone else
};

// A rewrite whose new content is complete and carries the file's metadata, waiting to be put
// in place (see TBaseReplacer::DeferPlacing).
class TPendingRewrite {
public:
    int fd() const { return temp_ ? temp_->fd() : -1; }
    std::int64_t size() const { return size_; }
    // The file whose content changes (links resolved).
    const std::string& targetPath() const { return targetPath_; }
    // Takes the backup when one is wanted and renames the new content over the file, unless
    // someone else changed the file meanwhile. flushed: the content is already on disk (else it
    // is flushed first). False (with reason()) leaves the file as it was, with no backup; the
    // new content is removed either way once this returns.
    bool place(bool flushed);
    // Gives up: the new content is removed, the file stays as it was.
    void discard();
    const TReason& reason() const { return reason_; }

private:
    friend class TBaseReplacer;
    bool fail(TReason reason);
    std::string targetPath_;
    std::unique_ptr<os::TemporarySibling> temp_;
    os::FileHandle source_;
    struct stat opened_ {};
    bool createBackup_ = false;
    mode_t sourceMode_ = 0;
    nlink_t sourceLinks_ = 0;
    std::int64_t size_ = 0;
    undo::TUndoRecorder* undo_ = nullptr;
    TReason reason_;
};

class TBaseReplacer {
public:
    // owner: the worker's stop flag, or null when nothing can stop the engine.
    explicit TBaseReplacer(const std::atomic<bool>* owner = nullptr) : Owner(owner) {}

    bool CreateBackup = true;
    const std::atomic<bool>* Owner = nullptr;
    std::int64_t FileSize = 0;      // size of the file in hand, taken when it is opened
    std::int64_t ReplaceCount = 0;  // replacements (or occurrences) in the file in hand
    // When set, the bytes of the file in hand read so far, for a progress display to poll.
    std::atomic<std::int64_t>* Progress = nullptr;
    // When set, FinishReplace does not flush a changed file and put it in place: it returns 2
    // with the rest left in TakePending(), for a worker that flushes many files at once. Until
    // that is placed the file is unchanged and the result only a promise.
    bool DeferPlacing = false;
    // The rewrite FinishReplace left waiting, if any (once).
    std::unique_ptr<TPendingRewrite> TakePending() { return std::move(pending_); }
    // When set, the old content of every file this engine replaces is kept there first, so the
    // run can be taken back.
    undo::TUndoRecorder* Undo = nullptr;
    // Why the file in hand failed; cleared when a file is opened. The first reason found stays:
    // it is the cause, what follows is its consequence.
    TReason Reason;

    // Keeps reason unless one is known already; returns false for the caller to pass on.
    bool Fail(TReason reason);
    // The same for a system call that failed just now (errno is read before anything else).
    bool FailSystem(std::string_view operation);

    bool IsAborted() const { return Owner != nullptr && Owner->load(std::memory_order_relaxed); }

    // Opens fileName for reading (links followed) and creates its temporary sibling; sets
    // FileSize. Returns 2 when both are open, 4 when the file does not exist, 1 when it is no
    // regular file or either open fails (then nothing is left open or created).
    int OpenSourceAndTemp(const std::string& fileName, TRewriteFiles& files);
    // The first half of OpenSourceAndTemp: the file only, for engines that create the temporary
    // sibling when the first change is found (a file that does not change then costs one read
    // and leaves its folder alone, writable or not).
    int OpenSource(const std::string& fileName, TRewriteFiles& files);
    // The second half: the temporary sibling; its descriptor, or -1 with errno.
    int CreateTemp(TRewriteFiles& files);

    // Called once the temporary file holds the whole new content (cut at its final length).
    // With ok and ReplaceCount > 0: carries the file's permission bits, owner, extended
    // attributes and ACLs over, flushes, takes the backup (CreateBackup) and renames the
    // temporary file over the file. Returns 2 then, 8 when ReplaceCount is 0 and 1 when not ok
    // or any step fails; in those two cases the temporary file is deleted, no backup is left
    // and the file is untouched. A file whose size or time changed since it was opened (someone
    // appended to it while it was read) fails too: its new bytes would be lost. Closes both files.
    // A rewrite that found nothing to change may come without a temporary file.
    int FinishReplace(TRewriteFiles& files, bool ok);

    // For engines that save a document in place: copies the file to its free backup name
    // (".bak", ".bak0", ...), polling the stop flag between pieces. True when no backup was
    // wanted or the copy is complete; a partial copy is removed.
    bool MakeBackupCopy(const std::string& fileName, std::int64_t size);

private:
    std::unique_ptr<TPendingRewrite> pending_;
    bool unchangedSinceOpened(const TRewriteFiles& files);
    bool backupPossible(const std::string& target);
};

// The reason given for a file that someone else changed while the run read it.
extern const char* const kChangedDuringRun;
// The reason given when a backup is asked for a name too long to take ".bak".
extern const char* const kNoBackupName;

}  // namespace vrx::engines
