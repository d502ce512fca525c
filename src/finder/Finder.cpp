/*
 * Runs one search: folders or chosen entries are walked, and whatever passes the name, attribute
 * and content tests goes into the shared result set. run() prepares the masks, matcher and visited
 * set, then takes one of three ways: SearchFolder one folder at a time, searchAhead with a queue
 * of folders whose files helper threads scan, or searchChosen. Both folder ways end in commitNode,
 * with one uncommitted node at a time. Duplicates mode puts off sorting and row counts until
 * finishDuplicates. The result lock is released before row counts and status text go to the host,
 * since those calls may block on the window.
 */
#include "finder/Finder.h"

#include <algorithm>
#include <thread>

#include "finder/ContentDuplicates.h"
#include "finder/FinderCriteria.h"
#include "finder/FinderListing.h"
#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/NameCompare.h"
#include "panels/MultiFolder.h"
#include "panels/Sorting.h"
#include "platform/FileInfo.h"

namespace vrx::finder {

namespace {

// Filter flags of the search: files and folders tested, or (duplicates) files only.
constexpr std::uint32_t kFilterAll = 4;
constexpr std::uint32_t kFilterFilesOnly = 2;
constexpr std::uint32_t kFilterFinder = 16;

// Duplicates are found by comparing neighbours, so the sort must bring equal entries together: by
// size first when size or content counts, by name first when only the name does.
constexpr std::uint32_t kSortSizeNameExt = 66;
constexpr std::uint32_t kSortNameExtSize = 136;

// The neighbour test of DuplicateRuns: size alone, name alone, or both.
bool sameForDuplicates(const panels::TstateOfBrowser& state, int a, int b, std::uint32_t flags)
{
    const panels::TFileEntry& x = state.entry(a);
    const panels::TFileEntry& y = state.entry(b);
    const bool sameSize = x.Size == y.Size;
    if ((flags & panels::kDuplicatesByName) == 0) return sameSize;
    const bool sameName = panels::CompareNames(state.NameOf(x), state.NameOf(y)) == 0;
    return (flags & panels::kDuplicatesBySizeToo) != 0 ? sameName && sameSize : sameName;
}

// "/a/" and "/a//" both become "/a", so visited_ and the node lookup see one folder under one
// spelling. The root "/" keeps its slash, and an empty path stays empty.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

TFinder::TFinder(panels::TstateOfBrowser& results, FinderHost& host, std::uint32_t options)
    : results_(results), host_(host), options_(options)
{
}

TFinder::~TFinder() = default;

void TFinder::SetContentTerms(std::string_view text, bool caseSensitive, bool phrase, const std::string& codePage)
{
    terms_ = compileContentTerms(text, caseSensitive, phrase, codePage);
    // These were built for the previous terms; dropping them makes run() or ContainsTerms build
    // new ones.
    matcher_.reset();
    scanner_.reset();
    pool_.reset();
}

void TFinder::UseCriteria(const FinderCriteria& criteria, const std::string& codePage)
{
    if (criteria.onlyChosen) {
        SearchPaths.reset();
        Recurse = true;
    } else {
        SearchPaths = criteria.searchPaths;
        Recurse = criteria.recurse;
    }
    // Without findText the terms and AllWords set earlier stay as they are.
    if (criteria.findText) {
        SetContentTerms(criteria.textToFind, criteria.caseSensitive, criteria.termsMode == TermsMode::Phrase, codePage);
        // Set after the terms, which is early enough because the matcher reads AllWords when it is
        // built, later. Phrase and Or both leave it false.
        AllWords = criteria.termsMode == TermsMode::And;
    }
}

void TFinder::Start()
{
    frame_.Start([this] { run(); }, [this](const std::string& message) { runFailed(message); });
}

void TFinder::Execute()
{
    frame_.Execute([this] { run(); }, [this](const std::string& message) { runFailed(message); });
}

void TFinder::WaitFor() { frame_.Wait(); }

// Ends a run that threw: the half-done queue is dropped, the exception's message becomes the
// status text, and the host still gets searchEnded, so a window waiting for the end is not left
// hanging.
void TFinder::runFailed(const std::string& message)
{
    pool_.reset();
    pending_.clear();
    {
        // The block ends before StatusText() is called below, because that locks the same
        // non-recursive mutex.
        const std::lock_guard lock(textMutex_);
        statusText_ = message;
    }
    // The window must learn of the end even when the failure came from the window itself.
    CatchFileStep([this] { host_.statusTextChanged(StatusText()); });
    finished_ = true;
    host_.searchEnded();
}

std::string TFinder::CurrentPath() const
{
    // The worker replaces this string while the window polls it, so the copy is made under the
    // mutex.
    const std::lock_guard lock(textMutex_);
    return currentPath_;
}

std::string TFinder::StatusText() const
{
    const std::lock_guard lock(textMutex_);
    return statusText_;
}

int TFinder::DefaultScanThreads()
{
    // One folder lister feeds the scanners: beyond four of them the wake-ups cost more than the
    // extra hands bring (on a tree of small files eight threads took longer than one).
    constexpr unsigned kMostUseful = 4;
    // hardware_concurrency() may return 0 when the count is unknown, which gives 1 here; 2 gives 2
    // and 16 gives 4.
    return static_cast<int>(std::min(kMostUseful, std::max(1u, std::thread::hardware_concurrency())));
}

void TFinder::noteUnreadable(const std::string& path, int error)
{
    ++unreadableFolders_;
    host_.folderUnreadable(path, error);
}

void TFinder::setCurrentPath(std::string path)
{
    const std::lock_guard lock(textMutex_);
    currentPath_ = std::move(path);
}

// A content test set by SetContentTest takes precedence over the terms. Matcher and scanner are
// built on first use, so this also works outside a run; within a content search run() has already
// made them.
bool TFinder::ContainsTerms(const std::string& path)
{
    if (contentTest_) return contentTest_(path, &frame_.StopFlag());
    if (!terms_.hasTerms()) return true;
    if (!matcher_) matcher_ = std::make_unique<ContentMatcher>(terms_, AllWords);
    if (!scanner_) scanner_ = std::make_unique<ContentScanner>(*matcher_);
    return scanner_->containsTerms(path, &frame_.StopFlag());
}

void TFinder::run()
{
    finished_ = false;
    unreadableFolders_ = 0;
    if (duplicatesMode()) {
        const std::uint32_t kind = duplicateKind();
        // Kind 1 (name) sorts by name; kinds 2, 3 and 4 sort by size.
        results_.KindOfSort = (kind & (kDuplicateSameSize | kDuplicateSameContent)) != 0 ? kSortSizeNameExt : kSortNameExtSize;
        filterFlags_ = kFilterFilesOnly;
    } else {
        filterFlags_ = kFilterAll;
    }
    if (HasTerms()) {
        matcher_ = std::make_unique<ContentMatcher>(terms_, AllWords);
        scanner_ = std::make_unique<ContentScanner>(*matcher_);
        pool_ = std::make_unique<ContentScanPool>(*matcher_, scanThreads_, contentTest_);
    }
    masks_.emplace(results_.MaskList);
    // Looking ahead needs files to scan, helpers to scan them and a list of paths. A search of
    // chosen entries stays with SearchFolder, because its second pass relies on the folders of the
    // first being committed already.
    pipelined_ = HasTerms() && scanThreads_ > 1 && SearchPaths.has_value();
    // With one search path no folder can be met twice (links to folders are not followed).
    if (!SearchPaths || SearchPaths->size() > 1 || pipelined_) visited_.emplace();

    if (SearchPaths) {
        for (const std::string& line : *SearchPaths) {
            if (frame_.StopRequested()) break;
            SearchFolder(withoutTrailingSlash(line));
        }
        // Without look-ahead nothing is pending and this does nothing.
        drainPending();
    } else {
        searchChosen();
    }

    // nodes stays 0 in duplicates mode, where the set is one flat list.
    int rows = 0;
    int nodes = 0;
    int found = 0;
    if (duplicatesMode()) {
        rows = found = finishDuplicates();
    } else {
        // The guard ends with this block: the host calls below may wait for the window, which
        // itself may be waiting for the lock.
        const panels::WriteGuard guard = panels::LockForWriting(results_);
        panels::CountTotals(results_);
        rows = results_.EntryCount;
        nodes = results_.NodeCount;
        found = results_.FileCount;
    }
    {
        const std::lock_guard lock(textMutex_);
        // With 12 found and one unreadable folder the default suffix gives "12 files in finder (1
        // folder could not be read)".
        statusText_ = std::to_string(found) + statusSuffix_;
        if (unreadableFolders_ > 0)
            statusText_ += " (" + std::to_string(unreadableFolders_) +
                           (unreadableFolders_ == 1 ? " folder" : " folders") + " could not be read)";
    }
    host_.statusTextChanged(StatusText());
    rowCount_ = rows;
    host_.rowCountChanged(rows, nodes);
    // The pool and the scanner were built on *matcher_, so they go before it.
    pool_.reset();
    scanner_.reset();
    matcher_.reset();
    // Terms and content test last for one run. Another run without setting them again searches
    // without looking at contents.
    terms_ = ContentTerms{};
    contentTest_ = {};
    // Must come before searchEnded(), whose receivers may rely on Finished() being true.
    finished_ = true;
    host_.searchEnded();
}

// Reads, filters and commits one folder, then calls itself for the sub-folders. A folder already
// visited, or one for which FindNodeSlot gives no slot, is left out together with everything below
// it.
void TFinder::SearchFolder(const std::string& path)
{
    if (pipelined_) {
        searchAhead(path);
        return;
    }
    setCurrentPath(path);
    if (path.empty()) return;
    if (visited_ && !visited_->insert(path).second) return;
    const int slot = panels::FindNodeSlot(path, results_);
    if (slot < 0) return;
    panels::AppendNode(path, results_);   // takes the lock for the growth
    // The appended node lies one past NodeCount until it is committed.
    const int node = results_.NodeCount + 1;
    std::vector<std::string> subFolders;
    if (!ReadFinderFolder(results_, node, *masks_, filterFlags_ | kFilterFinder, options_,
                          Recurse ? &subFolders : nullptr))
        noteUnreadable(path, errno);
    if (HasTerms() && results_.node(node).EntryCount > 0) filterByContent(node);
    // Must precede the recursion: a sub-folder appends its own node at NodeCount + 1, the place
    // this one still occupies.
    commitNode(slot, node);
    for (const std::string& name : subFolders) {
        if (frame_.StopRequested()) break;
        SearchFolder(os::joinPath(path, name));
    }
}

void TFinder::commitNode(int slot, int node)
{
    // Duplicates mode sorts the whole list once at the end: binary insertion in stored order
    // gives the same order as inserting folder by folder, without the quadratic moves.
    if (!duplicatesMode() && results_.node(node).EntryCount > 0)
        panels::SortNode(results_, node, results_.KindOfSort);
    const bool kept = panels::CommitNode(slot, results_);   // under the lock
    // A node that was not kept is not reported. The read lock covers just nodeCommitted(); it is
    // released before rowCountChanged(), which may block on the window.
    if (kept) {
        const panels::ReadGuard guard = panels::LockForReading(results_);
        host_.nodeCommitted(results_, node);
    }
    if (kept && !duplicatesMode()) {
        rowCount_ = results_.EntryCount;
        host_.rowCountChanged(results_.EntryCount, results_.NodeCount);
    }
}

namespace {

// Folders listed ahead of the one being committed, at most.
constexpr std::size_t kMaxPendingFolders = 256;

}  // namespace

// Lists a folder into a PendingFolder instead of the result set, since the set takes one
// uncommitted node at a time and earlier folders may still be waiting for their scans. visited_ is
// used unchecked here: run() creates it whenever pipelined_ is set.
void TFinder::searchAhead(const std::string& path)
{
    setCurrentPath(path);
    if (path.empty() || !visited_->insert(path).second) return;
    PendingFolder folder;
    folder.path = path;
    std::vector<std::string> subFolders;
    if (!ListFinderFolder(path, results_, *masks_, filterFlags_ | kFilterFinder, options_, folder.items,
                          Recurse ? &subFolders : nullptr))
        noteUnreadable(path, errno);
    folder.batch = std::make_shared<ScanBatch>();
    for (std::size_t i = 0; i < folder.items.size(); ++i) {
        const ListedItem& item = folder.items[i];
        if ((item.attributes & os::kAttrDirectory) != 0) continue;   // folders never pass
        folder.batch->jobs.push_back({os::joinPath(path, item.name), item.size});
        // jobItem runs parallel to the jobs: items {sub, a.txt, b.txt}, with sub a folder, give
        // jobs for a.txt and b.txt and jobItem {1, 2}.
        folder.jobItem.push_back(i);
    }
    pool_->submit(folder.batch, frame_.StopFlag());
    pending_.push_back(std::move(folder));
    // Bounds the memory held by listed folders: the 257th pending folder makes the lister wait for
    // the one in front.
    commitReady(pending_.size() > kMaxPendingFolders);
    for (const std::string& name : subFolders) {
        if (frame_.StopRequested()) break;
        searchAhead(os::joinPath(path, name));
    }
}

// Commits from the front as long as the front is scanned, so a later folder that finishes early
// waits and the depth-first order holds. waitForFront allows one wait at most: with 257 pending
// and none scanned it waits for the first, commits it, and returns if the second is not done.
void TFinder::commitReady(bool waitForFront)
{
    // After a stop only the folder in front is committed (by drainPending), as when one
    // thread is stopped in the middle of a folder.
    while (!pending_.empty() && !frame_.StopRequested()) {
        PendingFolder& front = pending_.front();
        if (!pool_->done(*front.batch)) {
            if (!waitForFront) return;
            pool_->wait(*front.batch);
            waitForFront = false;
        }
        commitPending(front);
        // Only now may the folder go: front refers into the deque.
        pending_.pop_front();
    }
}

void TFinder::drainPending()
{
    while (!pending_.empty() && !frame_.StopRequested()) commitReady(true);
    // Empty here means that everything was committed, even if a stop arrived meanwhile.
    if (pending_.empty()) return;
    // Stopped: the folder in front keeps what was scanned, the rest is dropped.
    pool_->wait(*pending_.front().batch);
    commitPending(pending_.front());
    pending_.clear();
}

void TFinder::commitPending(PendingFolder& folder)
{
    setCurrentPath(folder.path);
    // Looked up now and not when the folder was listed, because the commits in between have
    // changed the node list.
    const int slot = panels::FindNodeSlot(folder.path, results_);
    if (slot < 0) return;
    panels::AppendNode(folder.path, results_);
    const int node = results_.NodeCount + 1;
    // StoreListedItem takes the write lock for each item, so no lock may be held around this loop.
    for (std::size_t j = 0; j < folder.jobItem.size(); ++j)
        if (folder.batch->passed[j]) StoreListedItem(results_, node, folder.items[folder.jobItem[j]]);
    commitNode(slot, node);
}

// Marks every entry of the node for removal, scans the files, and clears the mark on those that
// pass. Folders get no job, so they keep the mark and drop out; a node of folders alone ends up
// empty.
void TFinder::filterByContent(int node)
{
    const panels::TFolderNode& folder = results_.node(node);
    const int first = folder.FirstEntry;
    const int count = folder.EntryCount;
    const std::string path(results_.PathOf(folder));
    std::vector<ScanJob> jobs;
    std::vector<int> jobEntry;
    jobs.reserve(static_cast<size_t>(count));
    for (int i = first; i < first + count; ++i) {
        panels::TFileEntry& e = results_.entry(i);
        e.StateFlags |= panels::kEntryRemove;   // until it passes; folders never do
        if (e.IsFolder()) continue;
        jobs.push_back({os::joinPath(path, results_.NameOf(e)), e.Size});
        // Parallel to jobs: passed[j] belongs to entry jobEntry[j].
        jobEntry.push_back(i);
    }
    if (!jobs.empty()) setCurrentPath(jobs.front().path);
    std::vector<char> passed;
    pool_->scan(jobs, passed, frame_.StopFlag(), [this](const std::string& file) { setCurrentPath(file); });
    for (size_t j = 0; j < jobs.size(); ++j)
        if (passed[j]) results_.entry(jobEntry[j]).StateFlags &= ~panels::kEntryRemove;
    // Taken after the scan, so the window can read the results while files are being read.
    const panels::WriteGuard guard = panels::LockForWriting(results_);
    panels::CompactNode(results_, node);
}

// Searches the chosen entries in three passes over the same walk. Each pass unchooses what it has
// dealt with, so an entry covered by a chosen folder is not tested a second time.
void TFinder::searchChosen()
{
    if (chosen_ == nullptr || !chosen_->begin()) return;
    TChosenFile file;
    TFileResult unchoose;
    unchoose.flags = kResultUnchoose;
    // 1. Chosen folders, with all their sub-folders.
    const bool recurse = Recurse;
    // SearchFolder reads this member, so a chosen folder is searched to its full depth whatever
    // the setting; the old value is put back after the pass.
    Recurse = true;
    while (!frame_.StopRequested() && chosen_->next(file)) {
        if ((file.attributes & os::kAttrDirectory) == 0) continue;
        SearchFolder(withoutTrailingSlash(file.path()));
        chosen_->report(unchoose);
    }
    Recurse = recurse;
    // 2. Entries whose folder has been examined with it.
    chosen_->rewind();
    while (!frame_.StopRequested() && chosen_->next(file)) {
        const std::string folder = withoutTrailingSlash(file.folder);
        // With /a and /a/b.txt both chosen, the first pass visits /a, so b.txt is unchosen here,
        // even if it failed the filter. visited_ also knows folders that left no node in the
        // results.
        if ((visited_ && visited_->count(folder) != 0) || panels::FindNodeSlot(folder, results_) < 0)
            chosen_->report(unchoose);
    }
    // 3. Every other chosen entry on its own.
    chosen_->rewind();
    while (!frame_.StopRequested() && chosen_->next(file)) {
        TestChosenFile(withoutTrailingSlash(file.folder), file.name);
        chosen_->report(unchoose);
    }
    chosen_->end();
}

// Applies the folder search's tests to a single entry. An entry whose information can't be read is
// passed over.
void TFinder::TestChosenFile(const std::string& folder, const std::string& name)
{
    const std::string path = os::joinPath(folder, name);
    setCurrentPath(path);
    const std::optional<os::FileInfo> info = os::fileInfo(path);
    if (!info) return;
    panels::FoundItem item;
    item.name = name;
    item.attributes = info->attributes;
    item.size = info->isDirectory() ? 0 : static_cast<std::uint64_t>(info->size);
    item.writeTime = info->writeTime;
    if (!panels::EntryPasses(filterFlags_, results_.Filter, results_.MaskList, item, options_)) return;
    // Last, because it reads the file; the filter above needs only the file information.
    if (HasTerms() && !ContainsTerms(path)) return;
    // Chosen entries of the same folder share one node.
    const int node = panels::FindOrAddNode(folder, results_);
    chosen_->copyCurrentEntry(results_, node, !duplicatesMode());
    if (!duplicatesMode()) {
        rowCount_ = results_.EntryCount;
        host_.rowCountChanged(results_.EntryCount, results_.NodeCount);
    }
}

// Turns the collected entries into groups of duplicates, records where each group starts, and
// returns the number of rows kept. Name and size are settled under one write lock; content needs
// two, with the file reading in between.
int TFinder::finishDuplicates()
{
    groupStarts_.clear();
    const std::uint32_t kind = duplicateKind();
    const std::uint32_t flags = kind & (panels::kDuplicatesByName | panels::kDuplicatesBySizeToo);
    int n = 0;
    {
        const panels::WriteGuard guard = panels::LockForWriting(results_);
        if (results_.EntryCount == 0) return 0;
        // The whole result set as one list: flatten over every entry, sort, keep the runs.
        panels::Flatten(results_, results_.EntryCount);
        panels::SortRange(results_, 0, 0, results_.EntryCount, results_.KindOfSort);
        if ((kind & kDuplicateSameContent) == 0) {
            // Kept sizes 5, 5, 9, 9, 9 give n = 5 and group starts 0 and 2. EntryAt counts from 1,
            // so k + 1 is row k and k is the row before it.
            n = panels::DuplicateRuns(results_, flags);
            // Runs are maximal among sorted neighbours, so a group begins wherever the test fails.
            for (int k = 0; k < n; ++k)
                if (k == 0 || !sameForDuplicates(results_, results_.EntryAt(1, k + 1), results_.EntryAt(1, k), flags))
                    groupStarts_.push_back(k);
            // Node 1 holds the flattened list; its count is cut to the rows that were kept.
            results_.node(1).EntryCount = n;
            return n;
        }
    }
    // Reading the files takes long: not while the window waits for the lock.
    const auto groups = SameContentGroups(results_, (kind & kDuplicateSameName) != 0, &frame_.StopFlag());
    const panels::WriteGuard guard = panels::LockForWriting(results_);
    n = WriteDuplicateGroups(results_, groups, groupStarts_);
    results_.node(1).EntryCount = n;
    return n;
}

}  // namespace vrx::finder
