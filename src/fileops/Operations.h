#pragma once
// TOperations: the worker of one copy, move, delete or Basket run. It walks the chosen entries
// (through its Host), recurses into folders without following links to folders, copies in
// fixed blocks with times and permissions, deletes directly or to the trash, and asks its Host
// whenever a target exists, a file is protected, a folder is not empty or a step fails.

#include "core/WorkerFrame.h"
#include "fileops/BasketWorkingCopy.h"
#include "fileops/FileOperationTypes.h"
#include "fileops/OperationHost.h"
#include "fileops/OperationProgress.h"
#include "platform/FileInfo.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

namespace vrx::undo {
class TUndoRecorder;
}

namespace vrx::fileops {

class PendingTarget;

// What the pre-scan found in one chosen entry.
struct EntryMeasure {
    std::int64_t files = 1;   // files (and links) it holds; 1 for a file
    std::uint64_t bytes = 0;
    bool measured = true;     // false: a folder not walked yet (a move that renames needs no walk)
};

struct OperationSettings {
    OperationKind kind = OperationKind::Copy;
    std::string targetFolder;             // with a trailing "/"; empty: each entry in its own folder
    std::string nameMask;                 // empty: names are kept
    bool sameDrive = false;               // progress counts entries instead of bytes
    std::uint32_t answerFlags = 0;
    OverwriteMode overwriteMode = OverwriteMode::Ask;
    bool toTrash = false;                 // delete runs: to the trash instead of directly
    bool basketHiddenFiles = false;       // send to the Basket: hidden and system files too
    BasketWorkingCopy* basket = nullptr;  // send to the Basket
    std::int64_t countToDo = 0;
    std::uint64_t bytesToDo = 0;
    std::vector<EntryMeasure> measures;   // per chosen entry, in walk order (the pre-scan's)
    // When set, moves within a file system and deletes to the trash are written there first,
    // so the run can be taken back.
    undo::TUndoRecorder* undo = nullptr;
};

class TOperations {
public:
    TOperations(OperationSettings settings, OperationHost& host);
    ~TOperations();
    TOperations(const TOperations&) = delete;
    TOperations& operator=(const TOperations&) = delete;

    // Runs on a thread of its own; wait() joins it.
    void start();
    void wait();
    // The run itself, on the calling thread.
    void run();
    // Stops after the current block or item; files already done stay done.
    void requestStop() { frame_.Stop(); }
    bool stopRequested() const { return frame_.StopRequested(); }
    bool finished() const { return frame_.Finished(); }
    // Why the run failed: the message of an exception that ended it; empty otherwise.
    std::string failure() const { return frame_.Failure(); }

    const OperationProgress& progress() const { return progress_; }
    std::uint32_t answerFlags() const { return answerFlags_; }
    const OperationSettings& settings() const { return settings_; }
    // The step and error of the last question (for the dialog's caption).
    int lastStep() const { return lastStep_; }
    int lastError() const { return lastError_; }

private:
    // Moves path to the trash (and into the undo journal); 0 or the errno.
    int trash(const std::string& path);
    void runEntries();
    void runFailed();
    enum class Go { On, Skip, End };
    enum class Result { Done, Skipped, Failed, Cancelled };
    struct Source {
        std::string path;
        struct stat st {};
        bool known = true;          // st holds the item's lstat (else: a plain file, to be opened)
        bool freshTarget = false;   // the target's folder was made by this run: nothing is there yet
    };
    struct Tally {
        std::int64_t done = 0;
        std::int64_t skipped = 0;
        std::int64_t failed = 0;
        int firstError = 0;
        bool cancelled = false;
        std::string target;
    };

    bool stopped() const { return frame_.StopRequested() || endRun_; }
    void processEntry(const TChosenFile& entry, const EntryMeasure& measure);
    void processFolder(const Source& source, const std::string& target);
    void processItem(const Source& source, const std::string& target);
    Result copyOneFile(const Source& source, std::string target);
    Result copyLink(const Source& source, std::string target);
    Result moveOneItem(const Source& source, std::string target, bool& crossDevice);
    Result deleteOneFile(const Source& source, bool partOfMove);
    void trashFolder(const Source& source, const EntryMeasure& measure);
    Go PrepareTarget(const Source& source, std::string& target, bool& replace);
    Go askProtected(const std::string& path, std::uint32_t attributes, bool deleting);
    Go confirmFolderDelete(const std::string& path, bool& addedConfirmed);
    Go EnsureFolder(const std::string& path, bool& created);
    void RemoveFolder(const std::string& path);
    bool statSource(const std::string& path, int group, Source& out);
    bool isSameFile(const Source& source, const std::string& target) const;
    bool targetInsideSource(const Source& source, const std::string& target) const;
    bool sameFileSystem(const Source& source, const std::string& target) const;

    Answer ask(Question question);
    Answer askStepError(int group, int step, int error, const std::string& path, int reasonId = 0);
    void notifyError(const std::string& caption, int error);
    void noteFailure(int error);
    // An error the user would not retry: counted, and the run ends unless it was skipped.
    Result giveUp(int error, Answer answer);
    // A target not to be made: the run ends when the user ended it.
    Result skipped(Go go);
    // A step that failed without a question: told, counted.
    Result failStep(const std::string& caption, int error);
    // Puts the finished copy in place, asking again about a name taken meanwhile (about asked,
    // on behalf of entry).
    Result placeTarget(PendingTarget& pending, const Source& asked, const Source& entry, std::string& target,
                       bool& replace);
    void noteSkip(std::int64_t files = 1);
    void noteDone(std::int64_t files = 1);
    void tally(Result result);
    // The entry's final target, when source is the entry itself (an autorename changes it).
    void noteTarget(const Source& source, const std::string& target);
    // Pending copies a killed run left in a folder this run writes into, once per folder.
    void removeLeftovers(const std::string& folder);

    OperationSettings settings_;
    OperationHost& host_;
    OperationProgress progress_;
    std::vector<char> buffer_;
    bool endRun_ = false;
    std::atomic<std::uint32_t> answerFlags_{0};
    OverwriteMode runMode_ = OverwriteMode::Ask;
    int lastStep_ = 0;
    int lastError_ = 0;
    Tally tally_;
    std::string entrySource_;
    std::unordered_set<std::string> cleanedFolders_;
    // Files with several names copied in this run, by source identity: where the copy went.
    std::map<std::pair<dev_t, ino_t>, std::string> copiedLinks_;
    TWorkerFrame frame_;   // last: stopped and joined before the rest goes
};

}  // namespace vrx::fileops
