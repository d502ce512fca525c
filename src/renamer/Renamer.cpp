/*
 * Gives the files of a rename list their new names and reports the outcome of each one it handles
 * to the host. A run first plans every name and lets the host decide about conflicts, then walks
 * the entries in list order. Moves go through a TMoveSequence, whose callbacks create subfolders,
 * write each step to the journal and pass results to finish(). finish() also collects the moves in
 * journal_, which closes the journal on disk at the end. Execute() runs this on the calling
 * thread, Start() and Wait() through the worker frame.
 */
#include "renamer/Renamer.h"

#include "renamer/MoveSequence.h"
#include "platform/FileInfo.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace vrx {

// Works from the outermost folder inwards: "a/b/c.txt" tries folder/a, then folder/a/b. A folder
// that already exists makes mkdir fail and so stays out of the result, which keeps undo from
// removing a folder the run did not make.
std::vector<std::string> CreateSubfolders(const std::string& folder, const std::string& newName)
{
    std::vector<std::string> created;
    for (size_t slash = newName.find('/'); slash != std::string::npos; slash = newName.find('/', slash + 1)) {
        // A leading "/" has no folder name before it.
        if (slash == 0) continue;
        const std::string path = os::joinPath(folder, newName.substr(0, slash));
        if (os::mkdir(path.c_str(), 0777) == 0) created.push_back(path);
    }
    return created;
}

TRenamer::TRenamer(TRenameList list, TRenamerHost& host, const TRenamerFileStructure& settings)
    : MaskText(settings.Mask), StartAt(settings.CounterStart), StepBy(settings.CounterStep),
      list_(std::move(list)), host_(host), settings_(settings), journalPath_(DefaultJournalPath())
{
}

TRenamer::~TRenamer() = default;

void TRenamer::Start()
{
    frame_.Start([this] { run(); }, [this](const std::string&) { runFailed(); });
}

std::int32_t TRenamer::Wait()
{
    // The run writes Outcome, so it is read after the wait.
    frame_.Wait();
    return Outcome;
}

std::int32_t TRenamer::Execute()
{
    frame_.Execute([this] { run(); }, [this](const std::string&) { runFailed(); });
    return Outcome;
}

// The journal is kept current as files move, so what moved before the exception can be undone
// as after a killed run.
void TRenamer::runFailed() { Outcome = kOutcomeFailed; }

// Settles one entry, reached from the loop for entries that do not move and from the sequence's
// report for those that do. An entry refused for a conflict arrives as failed with error 0, and
// item.conflict holds the reason.
void TRenamer::finish(std::size_t index, std::int32_t status, int error, const std::string& finalPath)
{
    const TRenameEntry& entry = list_[index];
    const TPlannedRename& item = plan_.items[index];
    TRenameEntryResult result;
    result.listIndex = index;
    result.sourceIndex = entry.sourceIndex;
    result.status = status;
    result.oldPath = item.oldPath;
    result.finalPath = finalPath;
    result.conflict = item.conflict;
    result.error = error;
    result.fileResult.flags = kResultUnchoose;
    switch (status) {
    case kRenameSuccessful:
        result.newName = item.newName;
        result.extensionStart = ExtensionStart(item.newName, entry.isFolder());
        result.fileResult.flags |= kResultNewName | kStatusSuccessful;
        result.fileResult.newName = item.newName;
        break;
    case kRenameUnchanged: result.fileResult.flags |= kStatusUnchanged; break;
    default: {
        result.fileResult.flags |= kStatusFailed;
        struct stat st {};
        // lstat looks at the link itself, so a link whose target is missing still counts as
        // present.
        result.remove = os::lstat(item.oldPath.c_str(), &st) != 0;
        if (result.remove) result.fileResult.flags |= kResultRemove;
        break;
    }
    }
    // A file the run moved (or had to leave under a temporary name) can be moved back.
    if (finalPath != item.oldPath && item.exists)
        journal_.moves.push_back({item.oldPath, finalPath, item.identity});

    FileStatus = status;
    // LogLine holds just the old path during OnEntryResult; the new name is added before
    // OnLogLine.
    LogLine = item.displayFolder + entry.name;
    host_.OnEntryResult(*this, result);
    LogLine += " - " + item.newName;
    host_.OnLogLine(*this, LogLine);
    host_.OnStatus(*this, FileStatus);
    // Counted last, so a polling window sees the entry as handled after the host has been told.
    ++handled_;
}

void TRenamer::run()
{
    plan_ = PlanRenames(list_, settings_, probe_);
    if (plan_.conflictCount > 0 && !host_.ConfirmConflicts(*this, plan_)) {
        Outcome = kOutcomeStopped;
        return;
    }

    std::vector<TMove> moves;
    // Two maps between plan entries and moves. With entry 0 unchanged and entries 1 and 2 moving,
    // moveOf is {kNoEntry, 0, 1} and itemOf is {1, 2}.
    std::vector<std::size_t> moveOf(plan_.items.size(), kNoEntry);
    std::vector<std::size_t> itemOf;
    for (std::size_t i = 0; i < plan_.items.size(); ++i) {
        const TPlannedRename& item = plan_.items[i];
        if (!item.willMove()) continue;
        moveOf[i] = moves.size();
        itemOf.push_back(i);
        moves.push_back({item.oldPath, item.newPath, item.ignoreCase});
    }
    // Kept current as files move, so a run that is killed can be undone as far as it went.
    std::optional<TJournalWriter> running;
    if (!journalPath_.empty()) running.emplace(journalPath_);
    // Keeps the first journal failure; later journal writes are then skipped while the renames go
    // on. EIO stands in when errno is 0, because 0 here means no failure.
    int journalErrno = 0;
    const auto recorded = [&](bool written) {
        if (!written && journalErrno == 0) journalErrno = errno == 0 ? EIO : errno;
    };
    TMoveSequence sequence(std::move(moves));
    sequence.setBeforeMove([&](std::size_t m) {
        const std::size_t i = itemOf[m];
        if (plan_.items[i].newName.find('/') == std::string::npos) return;
        for (std::string& folder : CreateSubfolders(list_[i].folder, plan_.items[i].newName)) {
            if (running && journalErrno == 0) recorded(running->createdFolder(folder));
            journal_.createdFolders.push_back(std::move(folder));
        }
    });
    // The step is recorded ahead of the rename, so a killed run may leave a step that did not
    // happen; undo checks where the file really is.
    sequence.setBeforeStep([&](std::size_t m, const std::string& from, const std::string& to) {
        if (running && journalErrno == 0) recorded(running->step({from, to, plan_.items[itemOf[m]].identity}));
    });
    // One carryOut can report several entries of a chain, so results may reach the host out of
    // list order.
    const auto report = [&](std::size_t m, const TMoveResult& moved) {
        finish(itemOf[m], moved.moved ? kRenameSuccessful : kRenameFailed, moved.error, moved.finalPath);
    };

    for (std::size_t i = 0; i < plan_.items.size(); ++i) {
        if (frame_.StopRequested()) break;
        const TPlannedRename& item = plan_.items[i];
        if (item.willMove()) sequence.carryOut(moveOf[i], report);   // no-op when an earlier chain moved it
        else if (item.unchanged) finish(i, kRenameUnchanged, 0, item.oldPath);
        else finish(i, kRenameFailed, 0, item.oldPath);
    }

    const bool anything = !journal_.moves.empty() || !journal_.createdFolders.empty();
    if (running && journalErrno == 0 && (anything || running->started()) && !running->finish(journal_))
        journalErrno = errno == 0 ? EIO : errno;
    if (running && journalErrno != 0) {
        journalError_ = std::string("the undo journal could not be written: ") + std::strerror(journalErrno);
        // An older journal left in place would make undo revert some earlier, unrelated run.
        os::unlink(journalPath_.c_str());
    }
    // A stop requested during the last entry also gives kOutcomeStopped.
    Outcome = frame_.StopRequested() ? kOutcomeStopped : kOutcomeCompleted;
}

}  // namespace vrx
