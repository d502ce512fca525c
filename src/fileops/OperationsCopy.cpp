// Copying and moving one file: existing targets, the block copy, metadata, placing the result.

#include "core/DisplayTexts.h"
#include "fileops/BlockCopy.h"
#include "fileops/NameMask.h"
#include "fileops/Operations.h"
#include "undo/UndoRecorder.h"
#include "fileops/PendingTarget.h"
#include "platform/CaseMapping.h"
#include "platform/ExtendedAttributeProbe.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <vector>

namespace vrx::fileops {

namespace {

// Owner, extended attributes and ACLs, then the permission bits; false when the bits could
// not be set. Most files have no attributes, and a copy of our own file needs no new owner.
bool carryMetadata(int from, int to, const struct stat& st)
{
    static const uid_t user = geteuid();
    static const gid_t group = getegid();
    if (st.st_uid != user || st.st_gid != group)
        if (os::fchown(to, st.st_uid, st.st_gid) != 0) os::fchown(to, static_cast<uid_t>(-1), st.st_gid);
    if (os::hasExtendedAttributes(from)) os::copyExtendedAttributes(from, to);
    return os::fchmod(to, st.st_mode & 07777) == 0;
}

// Links are judged by their name only: replacing or deleting one never touches its target.
std::uint32_t protectionAttributes(const struct stat& st, std::string_view name)
{
    if (S_ISLNK(st.st_mode)) return os::attributesFromStat(st, name) & os::kAttrHidden;
    return os::attributesFromStat(st, name);
}

}  // namespace

TOperations::Go TOperations::askProtected(const std::string& path, std::uint32_t attributes, bool deleting)
{
    std::uint32_t yesAll = 0;
    std::uint32_t noAll = 0;
    int reason = 0;
    if ((attributes & (os::kAttrHidden | os::kAttrSystem)) != 0) {
        yesAll = kAnswerHiddenYesAll;
        noAll = kAnswerHiddenNoAll;
        reason = text::kHiddenOrSystem;
    } else if ((attributes & os::kAttrReadOnly) != 0) {
        yesAll = kAnswerReadOnlyYesAll;
        noAll = kAnswerReadOnlyNoAll;
        reason = text::kReadOnly;
    } else {
        return Go::On;
    }
    if ((answerFlags_ & yesAll) != 0) return Go::On;
    if ((answerFlags_ & noAll) != 0) return Go::Skip;
    Question question;
    question.type = QuestionType::Protected;
    question.group = deleting ? kGroupDelete : kGroupCopy;
    question.deleting = deleting;
    question.captionId = text::kWarningCaption;
    question.messageId = deleting ? text::kDeleteProtected : text::kOverwriteProtected;
    question.reasonId = reason;
    question.firstPath = path;
    switch (ask(std::move(question))) {
    case Answer::Yes: return Go::On;
    case Answer::No: return Go::Skip;
    case Answer::YesToAll: answerFlags_ |= yesAll; return Go::On;
    case Answer::NoToAll: answerFlags_ |= noAll; return Go::Skip;
    default: return Go::End;
    }
}

TOperations::Go TOperations::PrepareTarget(const Source& source, std::string& target, bool& replace)
{
    replace = false;
    struct stat existing {};
    if (os::lstat(target.c_str(), &existing) != 0) return Go::On;
    OverwriteMode mode = runMode_;
    if (mode == OverwriteMode::Ask) {
        Question question;
        question.type = QuestionType::Overwrite;
        question.group = kGroupCopy;
        question.captionId = text::kOverwriteCaption;
        question.messageId = text::kOverwriteQuestion;
        question.firstPath = target;
        question.firstFile = {S_ISDIR(existing.st_mode) ? 0 : static_cast<std::int64_t>(existing.st_size),
                              os::toFileTime(existing.st_mtim)};
        question.secondPath = source.path;
        question.secondFile = {S_ISDIR(source.st.st_mode) ? 0 : static_cast<std::int64_t>(source.st.st_size),
                               os::toFileTime(source.st.st_mtim)};
        switch (ask(std::move(question))) {
        case Answer::Yes: mode = OverwriteMode::Overwrite; break;
        case Answer::YesToAll: runMode_ = mode = OverwriteMode::Overwrite; break;
        case Answer::YesAllOlder:
            answerFlags_ |= kAnswerOnlyOlder;
            runMode_ = mode = OverwriteMode::Overwrite;
            break;
        case Answer::No: return Go::Skip;
        case Answer::NoToAll: runMode_ = OverwriteMode::Skip; return Go::Skip;
        case Answer::Autorename: mode = OverwriteMode::Autorename; break;
        case Answer::AutorenameAll: runMode_ = mode = OverwriteMode::Autorename; break;
        default: return Go::End;
        }
    }
    switch (mode) {
    case OverwriteMode::Skip:
    case OverwriteMode::Ask: return Go::Skip;
    case OverwriteMode::Overwrite: {
        if ((answerFlags_ & kAnswerOnlyOlder) != 0 &&
            os::toFileTime(source.st.st_mtim) < os::toFileTime(existing.st_mtim))
            return Go::Skip;
        const Go go = askProtected(target, protectionAttributes(existing, os::baseName(target)), false);
        if (go != Go::On) return go;
        replace = true;
        return Go::On;
    }
    case OverwriteMode::Autorename: {
        const std::string folder = os::parentFolder(target);
        const std::string name(os::baseName(target));
        const std::string stem = NameWithoutExt(name);
        const std::string ext = ExtWithoutDot(name);
        for (long n = 1; n < LONG_MAX; ++n) {
            std::string candidate = stem + "[" + std::to_string(n) + "]";
            if (name.find('.') != std::string::npos) candidate += "." + ext;
            candidate = folder.empty() ? candidate : os::joinPath(folder, candidate);
            if (!os::pathExists(candidate)) {
                target = std::move(candidate);
                break;
            }
        }
        progress_.setLines(source.path, target);
        return Go::On;
    }
    }
    return Go::Skip;
}

TOperations::Result TOperations::copyOneFile(const Source& source, std::string target)
{
    progress_.setLines(source.path, target);
    progress_.setFilePercent(0);
    if (source.path.empty() || target.empty()) {
        noteFailure(EINVAL);
        return Result::Failed;
    }
    if (!source.freshTarget && isSameFile(source, target)) {
        host_.notify(Notice{NoticeIcon::Information, text::kCopyToItself, {}, {}, 0, {}});
        noteFailure(EINVAL);
        endRun_ = true;
        return Result::Failed;
    }
    if (source.known && S_ISLNK(source.st.st_mode)) return copyLink(source, std::move(target));
    if (source.known && !S_ISREG(source.st.st_mode)) {
        // Devices, sockets and pipes have no contents to copy (reading a pipe would block).
        return failStep("READ FROM FILE: Error ", EOPNOTSUPP);
    }

    // OpenSource: the file as it is now (a link put in its place is not followed).
    os::FileHandle in;
    struct stat st {};
    for (;;) {
        in = os::FileHandle(os::open(source.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
        if (in) break;
        const int error = errno;
        if (error == ELOOP && !source.known) {
            // It is a link after all.
            Source link{source.path, {}, true, source.freshTarget};
            if (os::lstat(source.path.c_str(), &link.st) == 0) return copyOneFile(link, std::move(target));
        }
        const Answer answer = askStepError(kGroupCopy, kStepOpenSource, error, source.path);
        if (answer != kRetry) {
            if (source.known) progress_.addBytesDone(static_cast<std::int64_t>(source.st.st_size));
            return giveUp(error, answer);
        }
    }
    for (;;) {
        if (os::fstat(in.get(), &st) == 0) break;
        const int error = errno;
        const Answer answer = askStepError(kGroupCopy, kStepSourceInfo, error, source.path);
        if (answer != kRetry) {
            if (source.known) progress_.addBytesDone(static_cast<std::int64_t>(source.st.st_size));
            return giveUp(error, answer);
        }
    }
    const Source opened{source.path, st, true, source.freshTarget};
    if (!S_ISREG(st.st_mode)) {
        return failStep("READ FROM FILE: Error ", EOPNOTSUPP);
    }
    const std::int64_t size = static_cast<std::int64_t>(st.st_size);
    // The pre-scan's size may be out of date.
    if (source.known) progress_.addBytesDone(static_cast<std::int64_t>(source.st.st_size) - size);

    bool replace = false;
    const Go go = source.freshTarget ? Go::On : PrepareTarget(opened, target, replace);
    if (go != Go::On) {
        progress_.addBytesDone(size);
        return skipped(go);
    }
    noteTarget(source, target);

    // A second name of a file this run has copied already becomes a second name of that copy,
    // as with cp -a; where no link can be made (another file system, too many links) a copy.
    const std::pair<dev_t, ino_t> identity{st.st_dev, st.st_ino};
    if (st.st_nlink > 1) {
        const auto copiedAs = copiedLinks_.find(identity);
        PendingTarget linked;
        if (copiedAs != copiedLinks_.end() && linked.createHardLink(target, copiedAs->second)) {
            progress_.addBytesDone(size);
            return placeTarget(linked, opened, source, target, replace);
        }
    }

    // Also in a folder the run made: a run killed mid-file must leave no cut-short file under
    // the real name, which a second run would take for a finished copy.
    PendingTarget pending;
    for (;;) {
        if (pending.createFile(target)) break;
        const int error = errno;
        const Answer answer = askStepError(kGroupCopy, kStepCreateTarget, error, target);
        if (answer != kRetry) {
            progress_.addBytesDone(size);
            return giveUp(error, answer);
        }
    }

    // One block for the whole run, made at the first copy: no allocation per file, and none
    // for a move that only renames.
    if (buffer_.empty()) buffer_.resize(kCopyBlockSize);
    std::int64_t fileBytes = 0;
    int lastPercent = -1;
    // Fewer blocks than the size needs: there are holes, which the copy keeps.
    const bool sparse = static_cast<std::int64_t>(st.st_blocks) * 512 < size;
    const auto afterBlock = [&](std::int64_t n) {
        progress_.addBytesDone(n);
        fileBytes += n;
        const int percent = size > 0 ? static_cast<int>(std::min<std::int64_t>(fileBytes * 100 / size, 100)) : 100;
        if (percent != lastPercent) {
            progress_.setFilePercent(percent);
            lastPercent = percent;
        }
        return !frame_.StopRequested();
    };
    const BlockCopyResult copied = sparse ? copySparseBlocks(in.get(), pending.fd(), size, buffer_, afterBlock)
                                          : copyBlocks(in.get(), pending.fd(), buffer_, afterBlock);
    // Whatever was not copied still counts as dealt with, so the overall bar stays consistent.
    if (copied.copied < size) progress_.addBytesDone(size - copied.copied);
    switch (copied.status) {
    case BlockCopyStatus::Done: break;
    case BlockCopyStatus::Stopped: return Result::Cancelled;
    case BlockCopyStatus::ReadFailed:
        return failStep("READ FROM FILE: Error ", copied.error);
    case BlockCopyStatus::WriteFailed:
        return failStep("WRITE TO FILE: Error ", copied.error);
    }
    progress_.setFilePercent(100);

    if (!carryMetadata(in.get(), pending.fd(), st)) {
        const int error = errno;
        return failStep("SetFileAttributes: Error ", error);
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (os::futimens(pending.fd(), times) != 0) {
        const int error = errno;
        return failStep("SetFileTime: Error ", error);
    }
    // An existing file is only ever replaced by a copy that is safely on disk.
    if (replace && os::fsync(pending.fd()) != 0) {
        const int error = errno;
        return failStep("WRITE TO FILE: Error ", error);
    }
    if (!pending.close()) {
        const int error = errno;
        return failStep("CloseHandle Write: Error ", error);
    }
    if (in.reset() != 0) notifyError("CloseHandle Read: Error ", errno);

    const Result placed = placeTarget(pending, opened, source, target, replace);
    if (placed == Result::Done && st.st_nlink > 1) copiedLinks_.emplace(identity, target);
    return placed;
}

TOperations::Result TOperations::copyLink(const Source& source, std::string target)
{
    std::string linkText;
    for (;;) {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = os::readlink(source.path.c_str(), buffer.data(), buffer.size());
        if (n >= 0 && static_cast<std::size_t>(n) < buffer.size()) {
            linkText.assign(buffer.data(), static_cast<std::size_t>(n));
            break;
        }
        const int error = n < 0 ? errno : ENAMETOOLONG;
        const Answer answer = askStepError(kGroupCopy, kStepOpenSource, error, source.path);
        if (answer != kRetry) return giveUp(error, answer);
    }
    bool replace = false;
    const Go go = PrepareTarget(source, target, replace);
    if (go != Go::On) return skipped(go);
    noteTarget(source, target);
    PendingTarget pending;
    for (;;) {
        if (pending.createLink(target, linkText)) break;
        const int error = errno;
        const Answer answer = askStepError(kGroupCopy, kStepCreateTarget, error, target);
        if (answer != kRetry) return giveUp(error, answer);
    }
    os::lchown(pending.path().c_str(), source.st.st_uid, source.st.st_gid);
    const struct timespec times[2] = {source.st.st_atim, source.st.st_mtim};
    os::utimensat(AT_FDCWD, pending.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    return placeTarget(pending, source, source, target, replace);
}

TOperations::Result TOperations::placeTarget(PendingTarget& pending, const Source& asked, const Source& entry,
                                             std::string& target, bool& replace)
{
    for (;;) {
        if (pending.place(target, replace)) return Result::Done;
        const int error = errno;
        if (error == EEXIST && !replace) {
            // The name was taken while we copied: the same question again.
            const Go again = PrepareTarget(asked, target, replace);
            if (again != Go::On) return skipped(again);
            noteTarget(entry, target);
            continue;
        }
        const Answer answer = askStepError(kGroupCopy, replace ? kStepDeleteTarget : kStepCreateTarget, error, target);
        if (answer != kRetry) return giveUp(error, answer);
    }
}

TOperations::Result TOperations::moveOneItem(const Source& source, std::string target, bool& crossDevice)
{
    crossDevice = false;
    progress_.setLines(source.path, target);
    if (source.path.empty() || target.empty()) {
        noteFailure(EINVAL);
        return Result::Failed;
    }
    if (source.path == target) return Result::Done;
    bool replace = false;
    struct stat existing {};
    if (os::lstat(target.c_str(), &existing) == 0) {
        if (existing.st_dev == source.st.st_dev && existing.st_ino == source.st.st_ino) {
            // One file under two names: only a change of letter case on a file system that
            // ignores case is a real rename; anything else would move the file onto itself.
            const bool caseChange = os::parentFolder(source.path) == os::parentFolder(target) &&
                                    os::equalsIgnoreCase(os::baseName(source.path), os::baseName(target));
            if (!caseChange) {
                host_.notify(Notice{NoticeIcon::Information, text::kCopyToItself, {}, {}, 0, {}});
                noteFailure(EINVAL);
                endRun_ = true;
                return Result::Failed;
            }
            replace = true;
        } else {
            const Go go = PrepareTarget(source, target, replace);
            if (go != Go::On) return skipped(go);
        }
    }
    noteTarget(source, target);
    for (;;) {
        // A move that replaces a file cannot be taken back (the replaced file is gone).
        if (settings_.undo != nullptr && !replace) settings_.undo->Moving(source.path, target);
        const bool moved = replace ? os::renameReplacing(source.path, target) : os::renameNoReplace(source.path, target);
        if (moved) {
            if (progress_.byteMode() && !S_ISDIR(source.st.st_mode))
                progress_.addBytesDone(static_cast<std::int64_t>(source.st.st_size));
            return Result::Done;
        }
        const int error = errno;
        if (error == EXDEV) {
            crossDevice = true;
            return Result::Skipped;
        }
        if (error == EEXIST && !replace) {
            const Go again = PrepareTarget(source, target, replace);
            if (again != Go::On) return skipped(again);
            noteTarget(source, target);
            continue;
        }
        return failStep("MoveFile: Error", error);
    }
}

}  // namespace vrx::fileops
