/*
 * Fills panel states from folders on disk and moves them between folders. A path is set as node 1,
 * ReadNode opens a run of entries for a node, and ReadDirectory collects the names, has them
 * examined in chunks, partly on worker threads, and then adds those that pass the filters. Entries
 * refer to their names by offset into the state's shared text storage, so whatever clears or
 * rebuilds that storage must also renew the entries. Reading leaves entries in the order found;
 * EnterChild, RereadNode1 and MergeState sort afterwards.
 */
#include "panels/FolderListing.h"

#include "core/FileTimes.h"
#include "panels/NameCompare.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"
#include "platform/FolderStream.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vrx::panels {

namespace {

// Counts the names in path after root: "/home" and "/home/ann/docs" give 2, and equal paths give
// 0. That root is a prefix of path is not tested here; the caller must see to it.
int depthBelow(std::string_view root, std::string_view path)
{
    if (path.size() <= root.size()) return 0;
    std::string_view rest = path.substr(root == "/" ? 1 : root.size());
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) return 0;
    return static_cast<int>(std::count(rest.begin(), rest.end(), '/')) + 1;
}

// Makes the state hold one folder and no entries. The texts are cleared before path is added, so
// path must not be a view into them.
void setNode1(TstateOfBrowser& state, std::string_view path, int depth)
{
    state.NodeCount = 1;
    state.EntryCount = 0;
    state.Texts->Clear();
    TFolderNode& node = state.node(1);
    node = TFolderNode{};
    node.Flags = kNodeShown;
    node.PathOffset = state.Texts->Add(path);
    node.Depth = depth;
    // With -1 the level is not counted: EnterChild passes it on unchanged and GoUp leaves it
    // alone.
    node.LevelsBelowShellRoot = -1;
}

// What a listing keeps of one name's statx.
struct Examined {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    std::uint32_t mode = 0;
};

bool statAt(int dirFd, const char* name, bool& isLink, unsigned char type, Examined& out)
{
    // The mode needs two bits of the mask, STATX_TYPE for the kind of file and STATX_MODE for the
    // permissions.
    constexpr unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;
    struct statx sx {};
    isLink = type == DT_LNK;
    // Links are listed as what they point to; a dangling one as the link itself.
    int rc = os::statx(dirFd, name, AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, mask, &sx);
    // Only a name that may be a link gets a second try, this time on the link itself. For other
    // types a failure counts as gone.
    if (rc != 0 && (type == DT_LNK || type == DT_UNKNOWN))
        rc = os::statx(dirFd, name, AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | AT_SYMLINK_NOFOLLOW, mask, &sx);
    if (rc != 0) return false;
    if (type == DT_UNKNOWN && S_ISLNK(sx.stx_mode)) isLink = true;
    out.mode = sx.stx_mode;
    out.size = sx.stx_size;
    out.seconds = sx.stx_mtime.tv_sec;
    out.nanoseconds = sx.stx_mtime.tv_nsec;
    return true;
}

}  // namespace

bool SetPath(TstateOfBrowser& state, std::string_view path, const DriveSource& drives)
{
    if (path.empty() || path.front() != '/') return false;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // stat needs a terminated string, which a string_view does not promise.
    const std::string text(path);
    struct stat st {};
    // The state is not touched until this check has passed, so a failed call keeps the old
    // listing.
    if (os::stat(text.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const int drive = drives.DriveOfPath(path);
    // Without a matching drive the depth counts from "/". GoUp stops at depth 0, so this number
    // decides how far up the user can go.
    const int depth = depthBelow(drive >= 0 ? drives.DriveRoot(drive) : std::string("/"), path);
    setNode1(state, path, depth);
    return true;
}

bool SetDriveRoot(TstateOfBrowser& state, int driveIndex, const DriveSource& drives)
{
    if (!drives.DriveReady(driveIndex)) return false;
    // Depth 0 marks the mount folder as the top, above which GoUp does not climb.
    setNode1(state, drives.DriveRoot(driveIndex), 0);
    state.DriveIndex = static_cast<std::int16_t>(driveIndex);
    return true;
}

bool ReadNode(TstateOfBrowser& state, int node, std::uint32_t filterFlags, std::uint32_t options)
{
    {
        const WriteGuard guard = LockForWriting(state);
        // A node's entries are one unbroken run starting at the current end, so one node must be
        // read completely before the next is begun. The guard is given back before ReadDirectory,
        // which takes it itself.
        state.node(node).FirstEntry = state.EntryCount;
        state.node(node).EntryCount = 0;
    }
    return ReadDirectory(state, node, filterFlags, options, nullptr);
}

// The Enabled filter is tested first, then the hidden rule, the masks and the files-only flag,
// which apply even when the filter is off. The first test that fails decides.
bool EntryPasses(std::uint32_t filterFlags, const TEntryFilter& filter, const TPartFilterList& masks,
                 const FoundItem& item, std::uint32_t options)
{
    const bool isFolder = (item.attributes & os::kAttrDirectory) != 0;
    if (filter.Enabled) {
        // Both ends of the date range belong to it.
        if (filter.DateMode == 1 && (item.writeTime < filter.FromTime || item.writeTime > filter.ToTime)) return false;
        if (filter.DateMode == 2 && !IsFileTimeWithin(item.writeTime, filter.WithinUnit, filter.WithinAmount))
            return false;
        if ((item.attributes & filter.ExcludedAttributes) != 0) return false;
        if ((item.attributes & filter.RequiredAttributes) != filter.RequiredAttributes) return false;
        const std::uint32_t comparison = filter.SizeMode & 3u;
        if (comparison != 0) {
            // The low two bits of SizeMode choose equal (1), smaller (2) or larger (3), the next
            // two the unit: 2 for KiB, 3 for MiB, otherwise bytes. SizeMode 11 is unit 2 with
            // comparison 3. The size is rounded down first, so with SizeValue 10 a file of 11263
            // bytes counts as 10 and fails, and 11264 passes.
            const std::uint32_t unit = (filter.SizeMode >> 2) & 3u;
            const std::uint64_t size = unit == 2 ? item.size >> 10 : (unit == 3 ? item.size >> 20 : item.size);
            if (comparison == 1 && size != filter.SizeValue) return false;
            if (comparison == 2 && !(size < filter.SizeValue)) return false;
            if (comparison == 3 && !(size > filter.SizeValue)) return false;
        }
    }
    if ((item.attributes & (os::kAttrHidden | os::kAttrSystem)) != 0 && (options & kOptionShowHidden) == 0) return false;
    // With kListAllFolders the masks apply to files only, so folders stay visible under a mask
    // such as "*.txt".
    if ((!isFolder || (filterFlags & kListAllFolders) == 0) && !MatchPartFilterList(item.name, masks, true)) return false;
    if ((filterFlags & kListFilesOnly) != 0 && isFolder) return false;
    return true;
}

namespace {

// One name read from the folder and what statx said of it.
struct Listed {
    // An offset and not a pointer, because the chunk's text may move in memory while names are
    // still being appended.
    std::uint32_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    unsigned char type = DT_UNKNOWN;
    bool found = false;
    bool isLink = false;
    Examined stat;
};

// A run of names with their own text, so that examining one never races the reading of the next.
struct Chunk {
    std::string names;
    std::vector<Listed> items;

    // Needs the NUL stored after each name. It writes only to this chunk's own items, so different
    // chunks can be examined at the same time without a lock.
    void examine(int dirFd)
    {
        for (Listed& item : items) item.found = statAt(dirFd, names.data() + item.nameOffset, item.isLink, item.type, item.stat);
    }
};

// Examines full chunks on a few threads while the folder is still being read: statx of one
// name does not wait for another, and a hundred thousand of them in a row would be most of a
// listing's time. Threads start only once a folder proves large.
class ChunkExaminer {
public:
    explicit ChunkExaminer(int dirFd) : dirFd_(dirFd) {}
    ~ChunkExaminer() { finish(); }
    ChunkExaminer(const ChunkExaminer&) = delete;
    ChunkExaminer& operator=(const ChunkExaminer&) = delete;

    // From here until finish returns the chunk belongs to the examiner: the caller must neither
    // change nor free it, as only its pointer is queued.
    void submit(Chunk* chunk)
    {
        if (workers_.empty()) {
            // hardware_concurrency may return 0 when the number is unknown, which gives one
            // worker, as does 1. Four give three workers, and eight or more give seven.
            const unsigned hardware = std::thread::hardware_concurrency();
            const unsigned count = std::min(7u, hardware > 1 ? hardware - 1 : 1u);
            for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
        }
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(chunk);
        }
        ready_.notify_one();
    }

    // Helps with what is left and waits for the workers.
    void finish()
    {
        {
            // Set under the mutex so that a worker which has just found the queue empty cannot
            // miss the wake-up and sleep on, which would block the join below.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        while (Chunk* chunk = take(false)) chunk->examine(dirFd_);
        // Once every worker has been joined, the results in all submitted chunks can be read
        // without a lock.
        for (auto& w : workers_) w.join();
        workers_.clear();
    }

private:
    Chunk* take(bool wait)
    {
        std::unique_lock lock(mutex_);
        if (wait) ready_.wait(lock, [this] { return !queue_.empty() || done_; });
        // A waiting worker gets here with an empty queue only after done_ is set, so the queue is
        // drained before the workers leave.
        if (queue_.empty()) return nullptr;
        Chunk* chunk = queue_.front();
        queue_.pop_front();
        return chunk;
    }

    void work()
    {
        while (Chunk* chunk = take(true)) chunk->examine(dirFd_);
    }

    // Borrowed: the folder must stay open until finish has returned.
    int dirFd_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk*> queue_;
    bool done_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

// Returns false only when the folder itself cannot be examined. Entries are added at the end of
// the state's list and counted to the node, whose FirstEntry must have been set before.
// subFolders, if given, receives names and not paths.
bool ReadDirectory(TstateOfBrowser& state, int node, std::uint32_t filterFlags, std::uint32_t options,
                   std::vector<std::string>* subFolders)
{
    const std::string path(state.PathOf(state.node(node)));
    struct stat folderStat {};
    if (os::stat(path.c_str(), &folderStat) != 0) return false;
    const os::OpenFolder folder(path);
    // A folder that exists but cannot be opened counts as read, with no entries. EnterChild
    // therefore tries to open it beforehand.
    if (folder.get() == nullptr) return true;

    constexpr std::size_t kChunkSize = 2048;
    // Chunks are held by pointer so that their addresses stay the same when this vector grows
    // while workers use them.
    std::vector<std::unique_ptr<Chunk>> chunks;
    std::size_t total = 0;
    std::size_t textBytes = 0;
    {
        // Lives only in this block: its destructor waits for the workers, so all results are there
        // before the entries are built. It comes after folder and so ends before the folder is
        // closed.
        ChunkExaminer examiner(dirfd(folder.get()));
        chunks.push_back(std::make_unique<Chunk>());
        for (;;) {
            errno = 0;
            const struct dirent* found = os::readdir(folder.get());
            if (found == nullptr) break;
            const char* name = found->d_name;
            // Skips exactly "." and ".."; other names that start with a dot go on to the hidden
            // rule.
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            Chunk& chunk = *chunks.back();
            Listed item;
            item.nameOffset = static_cast<std::uint32_t>(chunk.names.size());
            item.nameLength = static_cast<std::uint32_t>(std::strlen(name));
            item.type = found->d_type;
            // The extra character is the terminating NUL, which lets examine pass the name
            // straight to statx.
            chunk.names.append(name, item.nameLength + 1);
            chunk.items.push_back(item);
            textBytes += item.nameLength + 1;
            // A full chunk is handed over and not touched again. Of 5000 names two chunks of 2048
            // go to the workers and the last 904 are examined here; a folder with fewer than 2048
            // names starts no thread.
            if (chunk.items.size() == kChunkSize) {
                examiner.submit(&chunk);
                chunks.push_back(std::make_unique<Chunk>());
            }
            ++total;
        }
        chunks.back()->examine(dirfd(folder.get()));
    }

    {
        // One growth for the whole folder instead of many.
        const WriteGuard guard = LockForWriting(state);
        // total counts the names before any filter, so it may reserve more than is used, but not
        // too little for this folder.
        if (state.EntryCount + static_cast<int>(total) > state.EntryCapacity)
            GrowEntries(state, state.EntryCount + static_cast<int>(total) - state.EntryCapacity);
        state.Texts->Reserve(static_cast<std::uint32_t>(textBytes));
    }
    for (const auto& chunk : chunks) {
        for (const Listed& item : chunk->items) {
            if (!item.found) continue;   // gone since it was listed
            const std::string_view nameView(chunk->names.data() + item.nameOffset, item.nameLength);
            struct stat st {};
            st.st_mode = item.stat.mode;
            FoundItem found;
            found.name = nameView;
            found.attributes = os::attributesFromStat(st, nameView);
            // The mode is still that of a link only if following it failed in statAt.
            const bool dangling = item.isLink && S_ISLNK(st.st_mode);
            // Without the system bit a dangling link is not dropped by the hidden rule in
            // EntryPasses.
            if (dangling) found.attributes = (found.attributes & ~os::kAttrSystem) | os::kAttrArchive;
            found.size = S_ISDIR(st.st_mode) ? 0 : item.stat.size;
            found.writeTime = os::toFileTime(item.stat.seconds, item.stat.nanoseconds);
            const bool isFolder = (found.attributes & os::kAttrDirectory) != 0;
            // Collected before the filters, so that a folder whose own name fails a mask can still
            // be searched. Hidden ones count only when they are shown.
            if (isFolder && subFolders != nullptr &&
                ((found.attributes & (os::kAttrHidden | os::kAttrSystem)) == 0 || (options & kOptionShowHidden) != 0))
                subFolders->emplace_back(nameView);
            if (!EntryPasses(filterFlags, state.Filter, state.MaskList, found, options)) continue;

            // Taken anew for each entry, so a window can paint between two of them. The entry is
            // filled and counted under the same guard, so no reader meets a half-filled one.
            const WriteGuard guard = LockForWriting(state);
            if (state.EntryCount >= state.EntryCapacity) GrowEntries(state, kEntryStepReading);
            // Taken only after a possible GrowEntries, since growing may move the entries.
            TFileEntry& e = state.entry(state.EntryCount);
            e = TFileEntry{};
            e.Size = found.size;
            e.WriteTime = found.writeTime;
            e.Attributes = found.attributes;
            e.Node = node;
            e.StateFlags = item.isLink ? (dangling ? kEntryLink | kEntryDanglingLink : kEntryLink) : 0;
            e.NameOffset = state.Texts->Add(nameView);
            e.NameLength = static_cast<std::int32_t>(nameView.size());
            e.ExtOffset = ExtensionOffset(nameView, e.NameOffset, isFolder);
            ++state.EntryCount;
            ++state.node(node).EntryCount;
        }
    }
    return true;
}

// Builds the child folder in fresh and leaves old unchanged, so the caller can keep showing old
// when this returns false.
bool EnterChild(const TstateOfBrowser& old, int node, int position, TstateOfBrowser& fresh, std::uint32_t options)
{
    const TFolderNode& parent = old.node(node);
    if (position < 1 || position > parent.EntryCount) return false;
    const TFileEntry& e = old.entry(old.EntryAt(node, position));
    if (!e.IsFolder()) return false;
    InitState(fresh, old.NodeCount + 1, old.EntryCount + 1, old.MaskFiles, static_cast<int>(old.Texts->Used()));
    const std::string path = os::joinPath(old.PathOf(parent), old.NameOf(e));
    fresh.NodeCount = 1;
    TFolderNode& child = fresh.node(1);
    child.Flags = kNodeShown;
    child.Depth = parent.Depth + 1;
    child.LevelsBelowShellRoot = parent.LevelsBelowShellRoot == -1 ? -1 : parent.LevelsBelowShellRoot + 1;
    child.PathOffset = fresh.Texts->Add(path);
    fresh.KindOfSort = old.KindOfSort;
    fresh.DriveIndex = old.DriveIndex;
    struct stat st {};
    bool ok = os::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (ok) {
        // A folder we may not list must keep the old listing, not show an empty one.
        DIR* probe = os::opendir(path.c_str());
        ok = probe != nullptr;
        if (probe != nullptr) os::closedir(probe);
    }
    if (ok) ok = ReadNode(fresh, 1, kListAllFolders, options);
    if (!ok) {
        // On failure fresh has already been released, and the caller must not use its contents.
        FreeState(fresh);
        return false;
    }
    SortNode(fresh, 1, fresh.KindOfSort);
    return true;
}

std::string GoUp(TstateOfBrowser& state)
{
    TFolderNode& node = state.node(1);
    if (node.Depth <= 0) return {};
    // A copy, because PathOf gives a view into the texts that are cleared below.
    const std::string path(state.PathOf(node));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For "/home/ann" this returns "ann" and the node becomes "/home"; for "/home" the parent is
    // "/", since an empty path would name no folder.
    const std::string left = path.substr(slash + 1);
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    // This drops the entries' names as well, so the node must be read again, as RereadNode1 does,
    // before any name is used.
    state.Texts->Clear();
    node.PathOffset = state.Texts->Add(parent);
    if (node.LevelsBelowShellRoot > 0) --node.LevelsBelowShellRoot;
    --node.Depth;
    return left;
}

bool RereadNode1(TstateOfBrowser& state, std::uint32_t options)
{
    {
        const WriteGuard guard = LockForWriting(state);
        state.EntryCount = 0;
        state.NodeCount = 1;
        // Keep node 1's path, drop every name after it.
        const TFolderNode& node = state.node(1);
        // The 1 keeps the path's terminator: a path "/home" at offset 0 keeps 6 characters.
        state.Texts->Truncate(node.PathOffset + static_cast<std::uint32_t>(state.PathOf(node).size()) + 1);
    }
    // If the folder is gone, the state stays with node 1 and no entries, as the old ones were
    // dropped above.
    if (!ReadNode(state, 1, kListAllFolders, options)) return false;
    SortNode(state, 1, state.KindOfSort);
    return true;
}

// A binary search that holds only if the node is sorted with folders first and in the order of
// CompareNames. Files count as not below, so the search stays among the folders or just behind
// them.
int RowOfFolder(const TstateOfBrowser& state, int node, std::string_view folderName, bool parentRowShown)
{
    // Both limits lie outside the positions 1 to EntryCount, so an empty node skips the loop. With
    // folders a, c, e and the name c, mid is 2 and then 1, and hi ends at 2.
    int lo = 0;
    int hi = state.node(node).EntryCount + 1;
    // Invariant: positions <= lo are below the name, positions >= hi are not.
    while (hi != lo + 1) {
        const int mid = (lo + hi) / 2;
        const TFileEntry& e = state.entry(state.EntryAt(node, mid));
        const bool below = e.IsFolder() && CompareNames(state.NameOf(e), folderName) < 0;
        if (below)
            lo = mid;
        else
            hi = mid;
    }
    // The parent row takes row 0 and moves the entries down by one. A name that is not there gives
    // the row where it would stand, which can be one past the last.
    return parentRowShown ? hi : hi - 1;
}

// Carries over what the old listing had learned about entries that still exist under the same
// name. Both sides are walked once in exact name order, so the cost is that of the two sorts and
// not of comparing all pairs.
void MergeState(TstateOfBrowser& old, TstateOfBrowser& fresh, int oldNode, int newNode)
{
    auto byName = [](const TstateOfBrowser& s, int nodeNumber) {
        const TFolderNode& n = s.node(nodeNumber);
        std::vector<int> indices(static_cast<std::size_t>(n.EntryCount));
        std::iota(indices.begin(), indices.end(), n.FirstEntry);
        // Sorts indices and not entries, so the display order of both states is left alone.
        std::sort(indices.begin(), indices.end(), [&s](int a, int b) {
            return CompareNamesExact(s.NameOf(s.entry(a)), s.NameOf(s.entry(b))) < 0;
        });
        return indices;
    };
    const std::vector<int> olds = byName(old, oldNode);
    const std::vector<int> news = byName(fresh, newNode);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < olds.size() && j < news.size()) {
        const TFileEntry& from = old.entry(olds[i]);
        TFileEntry& to = fresh.entry(news[j]);
        // The side with the smaller name moves on. With old a, b, d and new b, c, d, the old a and
        // the new c are passed over, and b and d are matched.
        const int c = CompareNamesExact(fresh.NameOf(to), old.NameOf(from));
        if (c < 0) {
            ++j;
        } else if (c > 0) {
            ++i;
        } else {
            to.Icon = from.Icon;
            to.Overlay = from.Overlay;
            to.StateFlags = (from.StateFlags & ~kEntryLink) | (to.StateFlags & kEntryLink);
            to.ResultStatus = from.ResultStatus;
            // A computed size replaces the one just read, because ReadDirectory gives folders size
            // 0.
            if ((from.StateFlags & kEntrySizeComputed) != 0) to.Size = from.Size;
            ++i;
            ++j;
        }
    }
    // The sizes taken over can change the order when sorting by size.
    SortNode(fresh, newNode, fresh.KindOfSort);
}

std::string NodePath(const TstateOfBrowser& state, int node) { return std::string(state.PathOf(state.node(node))); }

std::string EntryFolder(const TstateOfBrowser& state, const TFileEntry& entry)
{
    return std::string(state.PathOf(state.RealNode(entry.Node)));
}

// entry.Node is resolved by RealNode, as in EntryFolder, so both give the same folder for an
// entry.
std::string EntryPath(const TstateOfBrowser& state, const TFileEntry& entry)
{
    return os::joinPath(state.PathOf(state.RealNode(entry.Node)), state.NameOf(entry));
}

// Copies the texts still in use to a new storage, dropping those that nothing refers to. Views and
// offsets taken before the call no longer hold afterwards.
void CompactTexts(TstateOfBrowser& state)
{
    TTextStorage fresh(static_cast<std::int32_t>(state.Texts->Used()));
    // In a flattened state the saved nodes are the ones walked for paths and entry runs.
    TNodeTable& nodes = state.IsFlattened() ? *state.SavedNodes : *state.Nodes;
    const int nodeCount = state.IsFlattened() ? state.SavedNodeCount : state.NodeCount;
    for (int n = 0; n < nodeCount; ++n) {
        TFolderNode& node = nodes[static_cast<std::size_t>(n)];
        node.PathOffset = fresh.Add(state.Texts->ViewAt(node.PathOffset));
        for (int k = 0; k < node.EntryCount; ++k) {
            TFileEntry& e = state.entry(node.FirstEntry + k);
            const std::uint32_t offset = fresh.Add(state.NameOf(e));
            // The extension keeps its distance from the name's start: with name 100, extension 105
            // and new offset 40 it becomes 45. This must come before NameOffset is overwritten.
            e.ExtOffset = e.ExtOffset - e.NameOffset + offset;
            e.NameOffset = offset;
        }
    }
    *state.Texts = std::move(fresh);
}

}  // namespace vrx::panels
