// The run and its walk over the chosen entries and their folders.

#include "fileops/Operations.h"

#include "fileops/BlockCopy.h"
#include "fileops/NameMask.h"
#include "fileops/PendingTarget.h"
#include "fileops/Prescan.h"
#include "fileops/TargetResolution.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>

namespace vrx::fileops {

namespace {

// A later strerror call may reuse its buffer, so the text is copied into a string at once.
std::string systemText(int error) { return std::strerror(error); }

}  // namespace

int kindTitleText(OperationKind kind)
{
    switch (kind) {
    case OperationKind::Copy: return text::kCopyTitle;
    case OperationKind::Delete: return text::kDeleteTitle;
    case OperationKind::Move: return text::kMoveTitle;
    case OperationKind::SendToBasket: return text::kSendTitle;
    case OperationKind::RemoveFromBasket: return text::kRemoveTitle;
    }
    return text::kCopyTitle;
}

int kindSourceLineText(OperationKind kind)
{
    switch (kind) {
    case OperationKind::Delete: return text::kDeleteLine;
    case OperationKind::SendToBasket: return text::kSendLine;
    case OperationKind::RemoveFromBasket: return text::kRemoveLine;
    default: return text::kFromLine;
    }
}

// The flags depend on the kind alone: a copy or a send to the Basket leaves the entry where it was
// listed, the other kinds also ask for its removal. How the entry ended travels separately, as the
// report's outcome.
std::uint32_t kindResultFlags(OperationKind kind)
{
    switch (kind) {
    case OperationKind::Copy:
    case OperationKind::SendToBasket: return kResultUnchoose;
    default: return kResultUnchoose | kResultRemove;
    }
}

std::vector<Answer> offeredAnswers(QuestionType type)
{
    switch (type) {
    case QuestionType::Overwrite:
        return {Answer::Yes, Answer::YesToAll, Answer::YesAllOlder, Answer::No, Answer::NoToAll, Answer::Cancel,
                Answer::Autorename, Answer::AutorenameAll};
    case QuestionType::StepError: return {kRetry, kSkip, kAbort};
    case QuestionType::Protected:
    case QuestionType::NonEmptyFolder:
        return {Answer::Yes, Answer::No, Answer::Cancel, Answer::YesToAll, Answer::NoToAll};
    case QuestionType::CreateFolder: return {Answer::Yes, Answer::No};
    }
    return {Answer::Cancel};
}

void OperationHost::runWorker(TOperations& worker) { worker.run(); }

TOperations::TOperations(OperationSettings settings, OperationHost& host)
    : settings_(std::move(settings)), host_(host)
{
    // A working copy, since the run changes it: processFolder clears a bit when it leaves a
    // confirmed folder.
    answerFlags_ = settings_.answerFlags;
    runMode_ = settings_.overwriteMode;
    progress_.setToDo(settings_.countToDo, settings_.bytesToDo);
    // Bytes drive the bar only where data is really written. A move on one drive is a rename,
    // whose cost does not grow with size, so there entries are counted.
    progress_.setByteMode(settings_.kind == OperationKind::Copy ||
                          (settings_.kind == OperationKind::Move && !settings_.sameDrive));
}

TOperations::~TOperations() = default;

void TOperations::start()
{
    // start and run hand over the same two functions, so a run behaves alike on either path:
    // runEntries does the work, and runFailed closes the run when an exception escapes it.
    frame_.Start([this] { runEntries(); }, [this](const std::string&) { runFailed(); });
}

void TOperations::wait() { frame_.Wait(); }

void TOperations::run()
{
    frame_.Execute([this] { runEntries(); }, [this](const std::string&) { runFailed(); });
}

void TOperations::runFailed()
{
    // Repeats the closing steps of runEntries, because the host still waits for runEnded to close
    // its progress window. The finished mark comes first, so a client that polls on that call
    // already sees it.
    buffer_.clear();
    progress_.setFinished();
    host_.runEnded();
}

// Takes entries from the host until none is left or the run is stopped. Each starts with a fresh
// tally_, which processEntry and the helpers below it fill, and which is then turned into the
// entry's report. An entry that was begun is reported even when it failed or was cut short.
void TOperations::runEntries()
{
    const OperationKind kind = settings_.kind;
    TChosenFile entry;
    std::size_t index = 0;
    while (!stopped() && host_.nextChosenFile(entry)) {
        tally_ = Tally{};
        EntryMeasure measure;
        // Measures belong to entries by position, so index has to advance for every entry taken,
        // whatever becomes of it. Past the end of the list, the file count the entry itself brings
        // stands in, without a byte size.
        if (index < settings_.measures.size())
            measure = settings_.measures[index];
        else if (entry.containedFiles > 0)
            measure.files = entry.containedFiles;
        ++index;
        // An exception escaping the entry fails it; the run goes on with the next one.
        if (CatchFileStep([&] { processEntry(entry, measure); })) ++tally_.failed;

        EntryReport report;
        report.result.flags = kindResultFlags(kind);
        report.source = entry.path();
        report.target = tally_.target;
        report.error = tally_.firstError;
        report.filesDone = tally_.done;
        report.filesSkipped = tally_.skipped;
        report.filesFailed = tally_.failed;
        // Cancelled outranks failed, and failed outranks skipped. An entry counts as skipped only
        // when nothing in it was done: 3 files done and 2 skipped is Done, 0 done and 2 skipped is
        // Skipped.
        if (tally_.cancelled)
            report.outcome = EntryOutcome::Cancelled;
        else if (tally_.failed > 0)
            report.outcome = EntryOutcome::Failed;
        else if (tally_.skipped > 0 && tally_.done == 0)
            report.outcome = EntryOutcome::Skipped;
        else
            report.outcome = EntryOutcome::Done;
        host_.reportFileResult(entry, report);
    }
    // processFolder does not count the single files it sends to the Basket, so the bar is filled
    // here.
    if (kind == OperationKind::SendToBasket || kind == OperationKind::RemoveFromBasket)
        progress_.setCountDone(progress_.countToDo());
    buffer_.clear();
    // clear alone would keep the capacity, and with it the memory.
    buffer_.shrink_to_fit();
    progress_.setFinished();
    host_.runEnded();
}

// Decides how one entry is carried out: at once, as a single item, as one rename of a whole
// folder, or by walking the folder. Failures and skips go into tally_, not into a return value.
void TOperations::processEntry(const TChosenFile& entry, const EntryMeasure& measured)
{
    EntryMeasure measure = measured;
    std::int64_t containedFiles = measure.files;
    // Scans the folder only if no measure came with the entry, and only on the paths that walk it,
    // as a plain rename needs no scan. It also refreshes containedFiles, which the progress steps
    // below read.
    auto measureNow = [&] {
        if (measure.measured) return;
        const FolderSize size = DirectorySize(entry.path());
        measure = {size.files, size.bytes, true};
        containedFiles = size.files;
    };
    const OperationKind kind = settings_.kind;
    // Nothing on disk is touched; the flags runEntries puts in the report ask for the removal.
    if (kind == OperationKind::RemoveFromBasket) {
        progress_.addCountDone();
        noteDone();
        return;
    }
    const std::string newName = ApplyNameMask(settings_.nameMask, entry.name);
    // The name is appended without a separator, so targetFolder has to end in "/". With no target
    // folder the entry is renamed within its own.
    const std::string target = settings_.targetFolder.empty() ? os::joinPath(entry.folder, newName)
                                                              : settings_.targetFolder + newName;
    // noteTarget compares against this path to tell the entry itself from the items inside it.
    entrySource_ = entry.path();
    if (kind == OperationKind::Copy || kind == OperationKind::Move) {
        tally_.target = target;
        removeLeftovers(os::parentFolder(target));
    }

    Source source;
    if (!statSource(entry.path(), kind == OperationKind::Delete ? kGroupDelete : kGroupCopy, source)) {
        // The bar still moves past an entry that cannot be read: a folder known to hold 12 files
        // advances it by 12.
        progress_.addCountDone(containedFiles > 0 ? containedFiles : 1);
        return;
    }
    // The data comes from lstat, so a link to a folder is handled as a single item and its folder
    // is not walked.
    if (!S_ISDIR(source.st.st_mode)) {
        if (kind == OperationKind::SendToBasket) {
            if (settings_.basket != nullptr) settings_.basket->addFile(entry);
            progress_.addCountDone();
            noteDone();
            return;
        }
        processItem(source, target);
        return;
    }

    switch (kind) {
    case OperationKind::Copy:
    case OperationKind::Move:
        // A folder copied into itself would keep finding its own copy. This is checked before
        // anything is created, and it ends the whole run, not just the entry.
        if (targetInsideSource(source, target)) {
            host_.notify(Notice{NoticeIcon::Information, text::kCopyToItself, {}, {}, 0, {}});
            noteFailure(EINVAL);
            endRun_ = true;
            return;
        }
        if (kind == OperationKind::Move && sameFileSystem(source, target)) {
            // A rename cannot merge two folders, so an existing target folder is looked for first.
            // lstat keeps a link to a folder from counting as one.
            struct stat existing {};
            if (os::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
                // Merge into the existing folder file by file.
                measureNow();
                // In count mode the folder was planned as one entry, but each file now counts too.
                // With 5 files the total grows by 5, and the folder's own 1 is added after the
                // walk.
                if (!progress_.byteMode()) progress_.addCountToDo(containedFiles);
                processFolder(source, target);
                if (!progress_.byteMode()) progress_.addCountDone();
                return;
            }
            // Equal device numbers do not promise that a rename works, as two mounts of one file
            // system still refuse it. When crossDevice comes back true the result is ignored and
            // the folder is copied instead.
            bool crossDevice = false;
            const Result moved = moveOneItem(source, target, crossDevice);
            if (!crossDevice) {
                // One rename carries every file of the folder.
                if (moved == Result::Done)
                    noteDone(containedFiles > 0 ? containedFiles : 1);
                else
                    tally(moved);
                // The plan counted files and bytes in byte mode, so the single rename credits them
                // all at once; in count mode the folder is one entry.
                progress_.addCountDone(progress_.byteMode() ? containedFiles : 1);
                if (progress_.byteMode()) progress_.addBytesDone(static_cast<std::int64_t>(measure.bytes));
                return;
            }
            measureNow();
            if (!progress_.byteMode()) progress_.addCountToDo(containedFiles);
        }
        processFolder(source, target);
        return;
    case OperationKind::Delete:
        if (settings_.toTrash)
            trashFolder(source, measure);
        else
            processFolder(source, {});
        return;
    case OperationKind::SendToBasket:
        processFolder(source, {});
        return;
    case OperationKind::RemoveFromBasket: return;
    }
}

// Carries out one item that is not a folder and counts it once in the progress, whether it was
// done, skipped or failed, so the bar can reach its end.
void TOperations::processItem(const Source& source, const std::string& target)
{
    Result result = Result::Done;
    switch (settings_.kind) {
    case OperationKind::Copy: result = copyOneFile(source, target); break;
    case OperationKind::Delete: result = deleteOneFile(source, false); break;
    case OperationKind::Move: {
        bool crossDevice = !sameFileSystem(source, target);
        // moveOneItem may set crossDevice itself, so the copy below also serves a rename that was
        // refused.
        if (!crossDevice) result = moveOneItem(source, target, crossDevice);
        if (crossDevice) {
            result = copyOneFile(source, target);
            // The source goes only after a complete copy. A skipped, failed or cancelled one
            // leaves it in place.
            if (result == Result::Done) result = deleteOneFile(source, true);
        }
        break;
    }
    case OperationKind::SendToBasket:
    case OperationKind::RemoveFromBasket: break;
    }
    progress_.addCountDone();
    tally(result);
}

// Works through one folder and calls itself for sub-folders. The order matters: the target must
// exist before the items, the source's permissions and times are applied after them, and the
// source folder can be removed only once it is empty. Delete and the Basket pass an empty target.
void TOperations::processFolder(const Source& source, const std::string& target)
{
    if (stopped()) return;
    const OperationKind kind = settings_.kind;
    const bool copying = kind == OperationKind::Copy || kind == OperationKind::Move;
    bool created = false;
    if (copying) {
        const Go go = EnsureFolder(target, created);
        if (go != Go::On) {
            // Called for its effect on the run, which it ends on Go::End; the skip itself is
            // counted by noteSkip.
            skipped(go);
            noteSkip();
            return;
        }
        // A folder made a moment ago cannot hold leftovers.
        if (!created) removeLeftovers(target);
    } else if (kind == OperationKind::SendToBasket && settings_.basket != nullptr) {
        settings_.basket->fillFolder(source.path, settings_.basketHiddenFiles);
    }

    // Names first, then the work: the folder changes while its items are moved or deleted.
    std::vector<os::FolderEntry> items;
    for (;;) {
        // A retry starts from an empty list, or names read before the error would appear twice.
        items.clear();
        os::FolderReader reader(source.path);
        while (auto item = reader.next()) items.push_back(std::move(*item));
        // An error in the middle of reading counts like a failed open, so a partial list is never
        // worked on.
        const int error = reader.isOpen() ? reader.readError() : reader.openError();
        if (error == 0) break;
        const Answer answer = askStepError(kind == OperationKind::Delete ? kGroupDelete : kGroupCopy,
                                           kind == OperationKind::Delete ? kStepReadAttributes : kStepOpenSource,
                                           error, source.path);
        if (answer == kRetry) continue;
        giveUp(error, answer);
        return;
    }

    bool addedConfirmed = false;
    if (kind == OperationKind::Delete) {
        // An empty folder is deleted without a question.
        if (!items.empty()) {
            const Go go = confirmFolderDelete(source.path, addedConfirmed);
            if (go != Go::On) {
                skipped(go);
                noteSkip();
                return;
            }
        }
        // Emptying a folder needs its write permission; a read-only folder of ours gets it back.
        if ((source.st.st_mode & S_IWUSR) == 0 && source.st.st_uid == getuid())
            os::chmod(source.path.c_str(), (source.st.st_mode & 07777) | S_IWUSR);
    }

    const bool sameFs = kind == OperationKind::Move && sameFileSystem(source, target);
    for (const os::FolderEntry& item : items) {
        if (stopped()) {
            tally_.cancelled = true;
            break;
        }
        const std::string& name = item.name;
        const std::string childTarget = copying ? os::joinPath(target, name) : std::string();
        Source child;
        // Only a copy can do without lstat here: a move needs the device number, and a delete uses
        // its own question group. Items of any other type, DT_UNKNOWN included, go through
        // statSource below.
        if (kind == OperationKind::Copy && item.type == DT_REG) {
            // The copy opens it anyway and learns the rest from the open file.
            child.path = os::joinPath(source.path, name);
            child.known = false;
            child.freshTarget = created;
            processItem(child, childTarget);
            continue;
        }
        if (!statSource(os::joinPath(source.path, name), kind == OperationKind::Delete ? kGroupDelete : kGroupCopy,
                        child)) {
            // statSource has already noted the failure, so only the progress is left to update.
            progress_.addCountDone();
            continue;
        }
        child.freshTarget = created;
        if (!S_ISDIR(child.st.st_mode)) {
            // fillFolder has already taken in this folder's files for the Basket; only sub-folders
            // need a visit of their own.
            if (kind != OperationKind::SendToBasket) processItem(child, childTarget);
            continue;
        }
        if (sameFs && !os::pathExists(childTarget)) {
            // Nothing to merge below here: the whole sub-folder goes in one rename.
            bool crossDevice = false;
            const Result moved = moveOneItem(child, childTarget, crossDevice);
            if (!crossDevice) {
                tally(moved);
                continue;
            }
        }
        processFolder(child, childTarget);
    }
    // Only the level that gained the confirmation takes it back, so it covers all folders below
    // this one but not the next one beside it. A stopped loop passes here too.
    if (addedConfirmed) answerFlags_ &= ~kAnswerInsideConfirmedFolder;

    // Permissions and times of the folder last: its contents changed its times. A folder the
    // run made gets them even when the run stops, so no private half-made folder stays; one
    // that was there gets the source's as a copy finishes it, as cp -a does, so a second run
    // over a killed one completes the tree.
    if (copying && (created || (kind == OperationKind::Copy && !stopped()))) {
        // With O_NOFOLLOW the open fails if a link stands in place of either folder, and the
        // metadata is then left alone.
        os::FileHandle from(os::open(source.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        os::FileHandle to(os::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (from && to) {
            os::copyMetadata(from.get(), to.get());
            // These times were read before the folder was listed, so the access time is not the
            // one this walk caused.
            const struct timespec times[2] = {source.st.st_atim, source.st.st_mtim};
            os::futimens(to.get(), times);
        }
    }
    // rmdir takes only an empty folder, so anything skipped or failed inside keeps it in place,
    // and RemoveFolder then reports that.
    if ((kind == OperationKind::Delete || kind == OperationKind::Move) && !stopped()) RemoveFolder(source.path);
}

void TOperations::removeLeftovers(const std::string& folder)
{
    // insert tells whether the folder is new to the set, so a run with 1000 entries for one target
    // folder cleans it once.
    if (!folder.empty() && cleanedFolders_.insert(folder).second) RemoveLeftoverParts(folder);
}

// Fills out with the data of the path itself, not of what a link points to. On false the failure
// is already noted and an abort already recorded, so callers must not count it again.
bool TOperations::statSource(const std::string& path, int group, Source& out)
{
    out.path = path;
    for (;;) {
        if (os::lstat(path.c_str(), &out.st) == 0) return true;
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        const Answer answer =
            askStepError(group, group == kGroupDelete ? kStepReadAttributes : kStepOpenSource, error, path);
        if (answer == kRetry) continue;
        giveUp(error, answer);
        return false;
    }
}

// Makes one level only; a missing parent ends in the question like any other error. created is set
// only when this call made the folder and is otherwise left as the caller set it, so it has to
// start as false.
TOperations::Go TOperations::EnsureFolder(const std::string& path, bool& created)
{
    for (;;) {
        if (isExistingFolder(path)) return Go::On;
        // Private until its contents are in and its own permissions are set.
        if (os::mkdir(path.c_str(), 0700) == 0) {
            created = true;
            return Go::On;
        }
        const int error = errno;
        // Another process may have made the folder since the check above. If a file holds the
        // name, the question follows.
        if (error == EEXIST && isExistingFolder(path)) return Go::On;
        Question question;
        question.type = QuestionType::CreateFolder;
        question.group = kGroupFolder;
        question.step = kStepCreateFolder;
        question.error = error;
        question.captionId = text::kCreateFolderCaption;
        question.messageId = text::kCreateFolderQuestion;
        question.firstPath = path;
        question.systemText = systemText(error);
        const Answer answer = ask(std::move(question));
        // Yes means try again, for instance after the user has made room or changed permissions.
        if (answer == Answer::Yes) continue;
        noteFailure(error);
        return answer == Answer::No ? Go::Skip : Go::End;
    }
}

// Offers no retry: the user is told, the failure is noted and the run goes on.
void TOperations::RemoveFolder(const std::string& path)
{
    if (os::rmdir(path.c_str()) == 0) return;
    const int error = errno;
    host_.notify(Notice{NoticeIcon::Error, text::kFolderNotDeleted, path, {}, error, systemText(error)});
    noteFailure(error);
}

// Looks at the target's parent, since the target itself may not exist yet. If the parent cannot be
// read the answer is false, which leads a move to copy and delete instead of renaming. The
// source's st must be filled in.
bool TOperations::sameFileSystem(const Source& source, const std::string& target) const
{
    struct stat folder {};
    const std::string parent = os::parentFolder(target);
    return os::stat(parent.empty() ? "." : parent.c_str(), &folder) == 0 && folder.st_dev == source.st.st_dev;
}

bool TOperations::isSameFile(const Source& source, const std::string& target) const
{
    struct stat t {};
    if (os::lstat(target.c_str(), &t) != 0) return false;
    // Device and inode together identify a file, so two hard links to it count as the same one.
    if (t.st_dev == source.st.st_dev && t.st_ino == source.st.st_ino) return true;
    // Through links: a link onto the source, or a source that is a link onto the target.
    struct stat followedSource {};
    struct stat followedTarget {};
    return os::stat(source.path.c_str(), &followedSource) == 0 && os::stat(target.c_str(), &followedTarget) == 0 &&
           followedSource.st_dev == followedTarget.st_dev && followedSource.st_ino == followedTarget.st_ino;
}

// Compares device and inode rather than path text, so links cannot hide the source. For source
// "/a" and target "/a/b/c" with no "b" yet, the probe falls back from "/a/b" to "/a", which is the
// source.
bool TOperations::targetInsideSource(const Source& source, const std::string& target) const
{
    auto isSource = [&source](const struct stat& st) {
        return st.st_dev == source.st.st_dev && st.st_ino == source.st.st_ino;
    };
    struct stat st {};
    if (os::stat(target.c_str(), &st) == 0 && isSource(st)) return true;
    // Walk up the real folders above the target (links and mounts included) looking for the source.
    std::string probe = os::parentFolder(target);
    while (!probe.empty() && os::stat(probe.c_str(), &st) != 0) probe = os::parentFolder(probe);
    if (probe.empty()) probe = ".";
    // Each step adds "/.." to the path, and the limit makes sure the climb ends. At the root, ".."
    // leads back to the same folder, which ends it earlier.
    for (int depth = 0; depth < 512; ++depth) {
        if (os::stat(probe.c_str(), &st) != 0) return false;
        if (isSource(st)) return true;
        struct stat up {};
        const std::string parent = probe + "/..";
        if (os::stat(parent.c_str(), &up) != 0) return false;
        if (up.st_dev == st.st_dev && up.st_ino == st.st_ino) return false;  // the root
        probe = parent;
    }
    return false;
}

// The questions raised here go through this method, so the step and error are recorded before the
// host starts to wait for an answer.
Answer TOperations::ask(Question question)
{
    lastStep_ = question.step;
    lastError_ = question.error;
    return host_.ask(question);
}

Answer TOperations::askStepError(int group, int step, int error, const std::string& path, int reasonId)
{
    Question question;
    question.type = QuestionType::StepError;
    question.group = group;
    question.step = step;
    question.error = error;
    question.captionId = group == kGroupDelete ? text::kErrorFileDelete : text::kErrorFileCopy;
    question.messageId = text::kStepErrorQuestion;
    question.reasonId = reasonId;
    question.firstPath = path;
    question.systemText = systemText(error);
    const Answer answer = ask(std::move(question));
    // Narrows the reply to three values, so callers need to test only for Retry and Skip: a
    // YesToAll or a closed dialog both become Abort.
    return answer == kRetry || answer == kSkip ? answer : kAbort;
}

void TOperations::notifyError(const std::string& caption, int error)
{
    // The number is put straight after the caption, which has to bring its own space: "WRITE TO
    // FILE: Error " and 28 give "WRITE TO FILE: Error 28". Text id 0 makes the system's text the
    // message.
    host_.notify(Notice{NoticeIcon::Warning, 0, {}, caption + std::to_string(error), error, systemText(error)});
}

void TOperations::noteFailure(int error)
{
    ++tally_.failed;
    // The report shows the error that came first; later ones only raise the count.
    if (tally_.firstError == 0) tally_.firstError = error;
}

// Expects an answer other than Retry, which callers handle before. Skip fails just this item,
// anything else also ends the run.
TOperations::Result TOperations::giveUp(int error, Answer answer)
{
    noteFailure(error);
    if (answer != kSkip) endRun_ = true;
    return Result::Failed;
}

// Does not count the skip: the result reaches tally, or the caller uses noteSkip, so that it is
// counted once.
TOperations::Result TOperations::skipped(Go go)
{
    if (go == Go::End) endRun_ = true;
    return Result::Skipped;
}

// For a failure that leaves the user no choice: a message, a note in the tally, and the run goes
// on.
TOperations::Result TOperations::failStep(const std::string& caption, int error)
{
    notifyError(caption, error);
    noteFailure(error);
    return Result::Failed;
}

void TOperations::noteSkip(std::int64_t files) { tally_.skipped += files; }
void TOperations::noteDone(std::int64_t files) { tally_.done += files; }

void TOperations::noteTarget(const Source& source, const std::string& target)
{
    // Items inside a chosen folder have other source paths, so they leave the entry's reported
    // target alone.
    if (source.path == entrySource_) tally_.target = target;
}

// Turns one item's result into the entry's counts. It must run once per item, or the outcome in
// runEntries is drawn from wrong numbers.
void TOperations::tally(Result result)
{
    switch (result) {
    case Result::Done: noteDone(); break;
    case Result::Skipped: noteSkip(); break;
    case Result::Failed: break;  // counted where it failed, with its error
    case Result::Cancelled: tally_.cancelled = true; break;
    }
}

}  // namespace vrx::fileops
