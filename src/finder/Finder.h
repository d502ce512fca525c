#pragma once
// The search worker. It fills the result set (a panel state prepared by PrepareFinderState)
// folder by folder: search paths in order, each folder once, depth first, a folder's own
// results committed before its sub-folders are searched. The window reads the result set
// while holding ResultLock() shared; the worker holds it exclusively while the tables grow
// and while it commits a folder. Qt-free: the window is reached through FinderHost.

#include "core/WorkerFrame.h"
#include "finder/ContentMatcher.h"
#include "finder/ContentScanPool.h"
#include "finder/ContentTerms.h"
#include "finder/FinderCriteria.h"
#include "finder/FinderHost.h"
#include "finder/FinderListing.h"
#include "finder/NameMasks.h"
#include "panels/PanelState.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace vrx::finder {

inline constexpr int kTextFilesInFinder = 107;
inline constexpr const char* kDefaultFilesInFinder = " files in finder";

class TFinder {
public:
    // results: a state prepared by PrepareFinderState; it must outlive the worker.
    // options: the general option word (0x80 lists hidden and system entries).
    TFinder(panels::TstateOfBrowser& results, FinderHost& host, std::uint32_t options);
    ~TFinder();   // asks a running search to stop and waits for it
    TFinder(const TFinder&) = delete;
    TFinder& operator=(const TFinder&) = delete;

    // Start sequence steps 4 and 5: the search paths (none when only the chosen entries are
    // searched; then Recurse stays true), Recurse, the content terms and AllWords.
    void UseCriteria(const FinderCriteria& criteria, const std::string& codePage = os::kDefaultAnsiCodePage);

    // Set before the run starts.
    std::optional<std::vector<std::string>> SearchPaths;   // none: the chosen entries only
    bool Recurse = true;
    bool AllWords = false;
    void SetContentTerms(std::string_view text, bool caseSensitive, bool phrase,
                         const std::string& codePage = os::kDefaultAnsiCodePage);
    // A content test in place of the terms (a regular expression); files pass when it says so.
    void SetContentTest(ContentTest test) { contentTest_ = std::move(test); }
    void SetChosenWalk(FinderChosenWalk* walk) { chosen_ = walk; }
    void SetStatusSuffix(std::string text) { statusSuffix_ = std::move(text); }   // text 107
    // Threads that scan file contents (1: only the worker's own).
    void SetScanThreads(int threads) { scanThreads_ = threads < 1 ? 1 : threads; }
    // The thread count a search uses unless told otherwise: measured faster than one thread.
    static int DefaultScanThreads();

    // The search on a thread of its own (the window's way), or on the calling thread.
    void Start();
    void Execute();
    void Terminate() { frame_.Stop(); }
    void WaitFor();
    // The search has ended (searchEnded was sent); also after an exception ended it.
    bool Finished() const { return finished_.load(); }
    bool Terminated() const { return frame_.StopRequested(); }
    // Why the search failed: the message of an exception that ended it; empty otherwise.
    std::string Failure() const { return frame_.Failure(); }

    // Whether a file passes the content search (true when there is none).
    bool ContainsTerms(const std::string& path);

    // Shared with the results window.
    std::shared_mutex& ResultLock() const { return *results_.Guard; }
    std::string CurrentPath() const;
    std::string StatusText() const;
    int RowCount() const { return rowCount_.load(); }
    bool HasTerms() const { return terms_.hasTerms() || contentTest_ != nullptr; }
    const ContentTerms& Terms() const { return terms_; }
    // Duplicates mode, after the search: where each group of duplicates begins, as 0-based
    // positions in the flattened order.
    const std::vector<int>& DuplicateGroupStarts() const { return groupStarts_; }

private:
    void run();
    void runFailed(const std::string& message);
    bool duplicatesMode() const { return results_.Filter.Duplicates != 0; }
    std::uint32_t duplicateKind() const { return results_.Filter.FinderWord1; }
    void setCurrentPath(std::string path);
    void noteUnreadable(const std::string& path, int error);
    void SearchFolder(const std::string& path);
    // With helper threads a content search lists ahead: folders are listed depth first and
    // their files queued for scanning, and each folder is committed, in the same order, as
    // soon as its files are scanned.
    struct PendingFolder {
        std::string path;
        std::vector<ListedItem> items;
        std::vector<std::size_t> jobItem;   // the item of each scan job
        std::shared_ptr<ScanBatch> batch;
    };
    void searchAhead(const std::string& path);
    void commitReady(bool waitForFront);
    void commitPending(PendingFolder& folder);
    void drainPending();
    void commitNode(int slot, int node);
    void filterByContent(int node);
    void searchChosen();
    void TestChosenFile(const std::string& folder, const std::string& name);
    int finishDuplicates();

    panels::TstateOfBrowser& results_;
    FinderHost& host_;
    const std::uint32_t options_;
    FinderChosenWalk* chosen_ = nullptr;
    std::string statusSuffix_ = kDefaultFilesInFinder;
    int scanThreads_ = 1;

    ContentTerms terms_;
    ContentTest contentTest_;
    std::unique_ptr<ContentMatcher> matcher_;
    std::unique_ptr<ContentScanner> scanner_;
    std::unique_ptr<ContentScanPool> pool_;
    std::uint32_t filterFlags_ = 4;

    std::atomic<bool> finished_{false};
    std::atomic<int> rowCount_{0};
    int unreadableFolders_ = 0;   // in this run; only the worker touches it
    mutable std::mutex textMutex_;
    std::string currentPath_;
    std::string statusText_;
    std::vector<int> groupStarts_;
    std::optional<NameMasks> masks_;
    bool pipelined_ = false;
    std::deque<PendingFolder> pending_;
    std::optional<std::unordered_set<std::string>> visited_;   // folders listed in this run
    TWorkerFrame frame_;   // last: stopped and joined before the rest goes
};

}  // namespace vrx::finder
