#pragma once
// The rename worker: gives every entry of a rename list the name its mask yields, in list order,
// never replacing a file, and reports each file to its Host (the source update, then the log
// line, then the status). Runs on the calling thread (Execute) or on its own (Start/Wait).

#include "core/ChosenFile.h"
#include "core/WorkerFrame.h"
#include "renamer/RenameJournal.h"
#include "renamer/RenameList.h"
#include "renamer/RenameMask.h"
#include "renamer/RenamePlan.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// Result codes of one file.
inline constexpr std::int32_t kRenameFailed = 1;
inline constexpr std::int32_t kRenameSuccessful = 2;
inline constexpr std::int32_t kRenameUnchanged = 8;

// Outcome of a run.
inline constexpr std::int32_t kOutcomeStopped = 1;
inline constexpr std::int32_t kOutcomeCompleted = 2;
// An exception ended the run (Failure() says why); what moved until then is in the journal.
inline constexpr std::int32_t kOutcomeFailed = 3;

// What became of one entry, for the state it was copied from. Whoever applies it clears both
// choice marks of the entry (0x10000000 and 0x80000000), whatever the status: a rename list may
// come from either panel's view of the Basket.
struct TRenameEntryResult {
    std::size_t listIndex = 0;
    std::int32_t sourceIndex = 0;     // the entry's number in its source
    std::int32_t status = kRenameFailed;
    std::string oldPath;              // real path before the run
    std::string newName;              // the name the entry takes (successful only)
    std::size_t extensionStart = 0;   // offset in newName where the extension starts
    std::string finalPath;            // where the file is now
    bool remove = false;              // failed, and nothing is left at the old path
    TRenameConflict conflict = TRenameConflict::None;
    int error = 0;                    // errno of a move that failed
    // The same as a panel report: new name, both choices cleared, status mark, removal.
    TFileResult fileResult;
};

class TRenamer;

class TRenamerHost {
public:
    virtual ~TRenamerHost() = default;
    // The check found conflicts (plan.conflictCount > 0): true starts the run anyway, and the
    // conflicting files then fail; false ends it before anything moves.
    virtual bool ConfirmConflicts(TRenamer& sender, const TRenamePlan& plan) = 0;
    // Applies a result to the source entry (name, extension start, removal, both choices cleared).
    virtual void OnEntryResult(TRenamer& sender, const TRenameEntryResult& result) = 0;
    virtual void OnLogLine(TRenamer& sender, const std::string& line) = 0;
    virtual void OnStatus(TRenamer& sender, std::int32_t status) = 0;
};

// Creates the folders on the way of a new name holding "/" (folder + the text before each "/");
// failures are ignored, the move then reports them. Returns the folders it created.
std::vector<std::string> CreateSubfolders(const std::string& folder, const std::string& newName);

class TRenamer {
public:
    // Takes the settings as they are at construction (RenameSettings unless given).
    TRenamer(TRenameList list, TRenamerHost& host, const TRenamerFileStructure& settings = RenameSettings);
    ~TRenamer();
    TRenamer(const TRenamer&) = delete;
    TRenamer& operator=(const TRenamer&) = delete;

    // Where the run's journal goes (DefaultJournalPath() unless set); empty writes none.
    void setJournalPath(std::string path) { journalPath_ = std::move(path); }
    void setCaseProbe(TFolderCaseProbe probe) { probe_ = std::move(probe); }

    // The rename loop; returns Outcome.
    std::int32_t Execute();
    void Start();
    std::int32_t Wait();
    // Asks the run to stop before the next entry; files handled so far keep their new names.
    void Terminate() { frame_.Stop(); }
    bool Terminated() const { return frame_.StopRequested(); }
    bool Finished() const { return frame_.Finished(); }
    std::string Failure() const { return frame_.Failure(); }

    // Progress for a window to poll.
    std::size_t handledCount() const { return handled_; }
    std::size_t totalCount() const { return list_.size(); }
    // The check the run acted on (complete once Execute has begun its loop).
    const TRenamePlan& plan() const { return plan_; }
    // Empty, or why the journal could not be written (the renames themselves stand).
    const std::string& journalError() const { return journalError_; }

    std::int32_t Outcome = 0;
    std::string LogLine;
    std::int32_t FileStatus = kRenameFailed;
    std::string MaskText;
    std::int32_t StartAt = 0;
    std::int32_t StepBy = 0;

private:
    void run();
    void runFailed();
    void finish(std::size_t index, std::int32_t status, int error, const std::string& finalPath);

    TRenameList list_;
    TRenamerHost& host_;
    TRenamerFileStructure settings_;
    std::string journalPath_;
    TFolderCaseProbe probe_;
    TRenamePlan plan_;
    TRenameJournal journal_;
    std::string journalError_;
    std::atomic<std::size_t> handled_{0};
    TWorkerFrame frame_;   // last: stopped and joined before the rest goes
};

}  // namespace vrx
