#include "engines/BaseReplacer.h"

#include "engines/ResultCodes.h"
#include "undo/UndoRecorder.h"
#include "platform/FileInfo.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <vector>

namespace vrx::engines {

namespace {

// A free backup name can be taken by someone else between the look and the link; try on.
constexpr int kBackupAttempts = 100;

struct Backup {
    std::string path;
    bool copied = false;
};

// A hard link where the file system has them (the old content stays exactly as it was and
// costs nothing), otherwise a copy.
bool takeBackup(const std::string& target, Backup& backup)
{
    for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
        backup.path = os::freeBackupName(target);
        if (os::link(target.c_str(), backup.path.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (os::copyFileContents(target, backup.path)) {
            backup.copied = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

const char* const kChangedDuringRun = "changed during the run";
const char* const kNoBackupName = "no backup name fits: the name with .bak would be longer than 255 bytes";

bool TBaseReplacer::Fail(TReason reason)
{
    if (Reason.empty()) Reason = std::move(reason);
    return false;
}

bool TBaseReplacer::FailSystem(std::string_view operation)
{
    const int error = errno;
    return Fail(SystemReason(operation, error));
}

const std::string& TRewriteFiles::tempPath() const
{
    static const std::string none;
    return temp_ ? temp_->path() : none;
}

int TBaseReplacer::OpenSourceAndTemp(const std::string& fileName, TRewriteFiles& files)
{
    const int opened = OpenSource(fileName, files);
    if (opened != kResultSuccessful) return opened;
    if (CreateTemp(files) < 0) {
        files.source_.reset();
        return kResultFailed;
    }
    return kResultSuccessful;
}

int TBaseReplacer::OpenSource(const std::string& fileName, TRewriteFiles& files)
{
    files = TRewriteFiles{};
    files.fileName_ = fileName;
    Reason = {};
    const auto info = os::fileInfo(fileName);
    if (!info) {
        if (errno == ENOENT || errno == ENOTDIR) return kResultNotFound;
        FailSystem("reading the file's attributes");
        return kResultFailed;
    }
    if (info->danglingLink) return kResultNotFound;
    // Only regular files are rewritten: replacing a device or a pipe by a file would destroy it.
    if (!S_ISREG(info->mode)) {
        Fail(NotRegularReason(info->mode));
        return kResultFailed;
    }

    files.targetPath_ = os::resolveLinks(fileName);
    files.source_ = os::openForReading(files.targetPath_);
    if (!files.source_) {
        FailSystem("opening the file");
        return kResultFailed;
    }
    struct stat st {};
    if (os::fstat(files.source_.get(), &st) != 0) {
        FailSystem("reading the file's attributes");
        files.source_.reset();
        return kResultFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(NotRegularReason(st.st_mode));
        files.source_.reset();
        return kResultFailed;
    }
    FileSize = static_cast<std::int64_t>(st.st_size);
    files.opened_ = st;
    files.sourceMode_ = st.st_mode;
    files.sourceLinks_ = st.st_nlink;
    return kResultSuccessful;
}

int TBaseReplacer::CreateTemp(TRewriteFiles& files)
{
    if (files.temp_) return files.temp_->fd();
    // Written down first: a run killed right after making the file can still be cleaned up.
    if (Undo != nullptr) Undo->Creating(files.targetPath_);
    // Private until the content is complete; FinishReplace gives it the file's own bits.
    auto temp = std::make_unique<os::TemporarySibling>(files.targetPath_, 0600);
    if (!temp->valid()) {
        FailSystem("creating the temporary file");
        return -1;
    }
    files.temp_ = std::move(temp);
    return files.temp_->fd();
}

bool TBaseReplacer::unchangedSinceOpened(const TRewriteFiles& files)
{
    if (os::unchangedSince(files.opened_, files.source_.get(), files.targetPath_)) return true;
    return Fail(EngineReason(kChangedDuringRun));
}

bool TBaseReplacer::backupPossible(const std::string& target)
{
    if (os::backupNameFits(target)) return true;
    return Fail(EngineReason(kNoBackupName));
}

bool TPendingRewrite::fail(TReason reason)
{
    if (reason_.empty()) reason_ = std::move(reason);
    return false;
}

bool TPendingRewrite::place(bool flushed)
{
    const auto failSystem = [this](std::string_view operation) {
        const int error = errno;
        return fail(SystemReason(operation, error));
    };
    bool ok = temp_ && temp_->valid();
    Backup backup;
    if (ok && createBackup_)
        ok = (os::backupNameFits(targetPath_) || fail(EngineReason(kNoBackupName))) &&
             (takeBackup(targetPath_, backup) || failSystem("taking the backup"));
    const bool backedUp = createBackup_ && ok;
    // The flush (when not done already) may take long enough for a writer to come, so the file
    // is looked at once more between it and the rename.
    const auto unchanged = [this] {
        if (!os::unchangedSince(opened_, source_.get(), targetPath_)) return fail(EngineReason(kChangedDuringRun));
        if (undo_ != nullptr) undo_->KeepContent(targetPath_, temp_->path());
        return true;
    };
    if (ok) ok = temp_->commit(nullptr, unchanged, flushed) || failSystem("replacing the file");
    if (!ok && backedUp) os::unlink(backup.path.c_str());
    // The backup is the old file under a new name and is meant to be edited freely; when it
    // is a link, only touch its bits if no other name still shares them.
    if (ok && createBackup_ && (sourceMode_ & S_IWUSR) == 0 && (backup.copied || sourceLinks_ == 1))
        os::chmod(backup.path.c_str(), (sourceMode_ & 07777) | S_IWUSR);
    discard();
    return ok;
}

void TPendingRewrite::discard()
{
    if (temp_) temp_->discard();
    temp_.reset();
    source_.reset();
}

int TBaseReplacer::FinishReplace(TRewriteFiles& files, bool ok)
{
    pending_.reset();
    ok = ok && files.source_.valid() && (ReplaceCount == 0 || files.isOpen());
    if (ok && ReplaceCount > 0) {
        ok = unchangedSinceOpened(files);
        if (ok)
            ok = os::copyMetadata(files.source_.get(), files.temp_->fd()) ||
                 FailSystem("giving the new file the old one's permissions");
    }
    if (ok && ReplaceCount > 0) {
        auto pending = std::make_unique<TPendingRewrite>();
        pending->targetPath_ = files.targetPath_;
        pending->opened_ = files.opened_;
        pending->createBackup_ = CreateBackup;
        pending->sourceMode_ = files.sourceMode_;
        pending->sourceLinks_ = files.sourceLinks_;
        pending->undo_ = Undo;
        struct stat st {};
        if (os::fstat(files.temp_->fd(), &st) == 0) pending->size_ = static_cast<std::int64_t>(st.st_size);
        pending->temp_ = std::move(files.temp_);
        pending->source_ = std::move(files.source_);
        if (DeferPlacing) {
            pending_ = std::move(pending);
            return kResultSuccessful;
        }
        ok = pending->place(false) || Fail(pending->reason());
    }
    if (files.temp_) files.temp_->discard();
    files.temp_.reset();
    files.source_.reset();
    if (!ok) return kResultFailed;
    return ReplaceCount == 0 ? kResultUnchanged : kResultSuccessful;
}

bool TBaseReplacer::MakeBackupCopy(const std::string& fileName, std::int64_t size)
{
    if (!CreateBackup) return true;
    const std::string target = os::resolveLinks(fileName);
    if (!backupPossible(target)) return false;
    os::FileHandle source = os::openForReading(target);
    if (!source) return FailSystem("opening the file");

    std::string backupPath;
    os::FileHandle backup;
    for (int attempt = 0; attempt < kBackupAttempts && !backup; ++attempt) {
        backupPath = os::freeBackupName(target);
        backup = os::openExclusiveWrite(backupPath, 0600);
        if (!backup && errno != EEXIST) return FailSystem("creating the backup");
    }
    if (!backup) return FailSystem("creating the backup");

    constexpr size_t kPiece = 200000;
    std::vector<char> buffer(kPiece);
    bool ok = true;
    std::int64_t remaining = size;
    while (ok && remaining > 0) {
        if (IsAborted()) {
            ok = false;
            break;
        }
        const size_t want = remaining < static_cast<std::int64_t>(kPiece) ? static_cast<size_t>(remaining) : kPiece;
        const ssize_t got = os::readFull(source.get(), buffer.data(), want);
        if (got < 0) ok = false;
        else if (got == 0) break;   // the file is shorter than expected: all of it is copied
        else if (!os::writeAll(backup.get(), buffer.data(), static_cast<size_t>(got))) ok = false;
        else remaining -= got;
    }
    if (ok) {
        os::copyMetadata(source.get(), backup.get());
        struct stat st {};
        if (os::fstat(source.get(), &st) == 0) os::fchmod(backup.get(), (st.st_mode & 07777) | S_IWUSR);
        ok = os::fsync(backup.get()) == 0;
    }
    if (backup.reset() != 0) ok = false;
    if (!ok) os::unlink(backupPath.c_str());
    return ok;
}

}  // namespace vrx::engines
