#pragma once
// The panel state: one list of files (a panel, the Basket or one of its views, a search result
// set). Folders are nodes (1-based), their entries are contiguous in the entry table, and the
// display order of each node is a permutation kept in Order. Names and paths are offsets into
// one text pool.
//
// Threads. A state is owned by one thread at a time except where a worker fills it while a
// window reads it (the Finder's result set, the Basket's working copy). For that case the
// tables are guarded by Guard, shared with every view of the same tables:
//   - whoever changes the tables, counts or texts of a state that another thread may read
//     holds Guard exclusively for that change; every growth of a table happens under it, so a
//     table never moves under a reader;
//   - a reader on another thread holds Guard shared (ReadGuard) while it looks at entries;
//   - ReadDirectory, the Basket adds and the chosen-file walk's Next/Report take the guard
//     themselves; everything else expects its caller to own the state.
// The guard is not recursive: no library operation takes it while calling another that does.

#include "core/Masks.h"
#include "panels/TextStorage.h"
#include "platform/FileInfo.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::panels {

// Node flags.
inline constexpr std::uint32_t kNodeShown = 0x02000000;
inline constexpr std::uint32_t kNodeOwnsItemList = 0x04000000;
inline constexpr std::uint32_t kNodeVirtual = 0x08000000;

// Entry state flags.
inline constexpr std::uint32_t kEntryChosen = 0x10000000;
inline constexpr std::uint32_t kEntryChosenLeft = 0x80000000;
inline constexpr std::uint32_t kEntryChosenBoth = 0x90000000;
inline constexpr std::uint32_t kEntryRemove = 0x40000000;
inline constexpr std::uint32_t kEntrySizeComputed = 0x20000000;
// The name is a symbolic link; the rest of the entry describes its target.
inline constexpr std::uint32_t kEntryLink = 0x01000000;
// A link whose target is missing: listed as a file of its own, never hidden as a system file.
inline constexpr std::uint32_t kEntryDanglingLink = 0x02000000;

// View flags.
inline constexpr std::uint32_t kViewBasket = 0x1;
inline constexpr std::uint32_t kViewLeft = 0x4;
inline constexpr std::uint32_t kViewRight = 0x8;

// Sort kinds.
inline constexpr std::uint32_t kSortReverse = 0x2000;
inline constexpr std::uint32_t kSortPlainName = 0x4000;

struct TFolderNode {
    std::uint32_t ItemIdList = 0;         // shell namespaces do not exist here: always 0
    std::int32_t EntryCount = 0;
    std::int32_t FirstEntry = 0;          // index in Entries
    std::uint32_t PathOffset = 0;         // folder path, no trailing "/" except for "/"
    std::uint32_t Flags = 0;
    std::int32_t Depth = 0;               // folders below the mount point's root
    std::int32_t LevelsBelowShellRoot = -1;
};

struct TFileEntry {
    std::uint32_t ItemId = 0;
    std::uint64_t Size = 0;
    os::FileTime WriteTime = 0;
    std::uint32_t Attributes = 0;
    std::int32_t Node = 0;                // 1-based
    std::uint32_t StateFlags = 0;
    std::int32_t Icon = -1;
    std::int32_t Overlay = -1;
    std::int32_t NameLength = 0;          // bytes
    std::uint32_t NameOffset = 0;
    std::uint32_t ExtOffset = 0;          // after the extension's dot, or the name's end
    std::int32_t ContainedFiles = 0;
    std::uint32_t ResultStatus = 0;

    bool IsFolder() const { return (Attributes & os::kAttrDirectory) != 0; }
    bool HasExtension() const { return ExtOffset != NameOffset + static_cast<std::uint32_t>(NameLength); }
};

struct TEntryFilter {
    bool Enabled = false;
    std::uint8_t Duplicates = 0;
    std::uint32_t FinderWord1 = 0;
    std::uint32_t DateMode = 0;           // 0 none, 1 between two times, 2 not older than
    std::uint32_t FinderWord2 = 0;
    std::uint64_t SizeValue = 0;
    std::uint32_t ExcludedAttributes = 0;
    std::uint32_t RequiredAttributes = 0;
    os::FileTime FromTime = 0;
    os::FileTime ToTime = 0;
    std::int32_t WithinUnit = 0;          // IsFileTimeWithin's unit and amount
    std::int32_t WithinAmount = 0;
    std::uint32_t SizeMode = 0;           // bits 0-1 comparison, bits 2-3 unit
    std::uint32_t FinderWord3 = 0;
};

using TNodeTable = std::vector<TFolderNode>;
using TEntryTable = std::vector<TFileEntry>;
using TIndexTable = std::vector<std::uint32_t>;

struct TstateOfBrowser {
    // Each table is shared the way a memory handle is: a Basket view holds the master's
    // Nodes, Entries, Texts and NodeOrder and only owns its Order. A table's size is its
    // capacity; the counts say how much is in use.
    std::shared_ptr<TNodeTable> Nodes;
    std::shared_ptr<TEntryTable> Entries;
    std::shared_ptr<TIndexTable> Order;
    std::shared_ptr<TTextStorage> Texts;
    std::shared_ptr<TIndexTable> NodeOrder;
    std::shared_ptr<TNodeTable> SavedNodes;
    std::shared_ptr<TIndexTable> SavedNodeOrder;
    std::int32_t SavedNodeCount = 0;
    std::int32_t EntryCapacity = 0;
    std::int32_t NodeCapacity = 0;
    std::int32_t EntryCount = 0;
    std::int32_t NodeCount = 0;
    std::int16_t DriveIndex = 0;
    std::uint32_t KindOfSort = 8;
    std::int32_t RowCount = 0;
    std::int32_t ChosenCount = 0;
    std::int32_t ChosenFileCount = 0;
    std::uint64_t ChosenSize = 0;
    std::uint64_t TotalSize = 0;
    std::int32_t FileCount = 0;
    bool Busy = false;
    TEntryFilter Filter;
    std::uint32_t ViewFlags = 0;
    std::string MaskFiles = "*.*";
    TPartFilterList MaskList;
    std::string FocusName;
    std::shared_ptr<std::shared_mutex> Guard = std::make_shared<std::shared_mutex>();

    TstateOfBrowser() = default;
    // Copying would alias the tables; CopyState makes real copies.
    TstateOfBrowser(const TstateOfBrowser&) = delete;
    TstateOfBrowser& operator=(const TstateOfBrowser&) = delete;
    TstateOfBrowser(TstateOfBrowser&&) noexcept = default;
    TstateOfBrowser& operator=(TstateOfBrowser&&) noexcept = default;

    bool IsInitialised() const { return Entries != nullptr; }
    bool IsFlattened() const { return SavedNodes != nullptr; }

    TFolderNode& node(int number) { return (*Nodes)[static_cast<std::size_t>(number - 1)]; }
    const TFolderNode& node(int number) const { return (*Nodes)[static_cast<std::size_t>(number - 1)]; }
    TFileEntry& entry(int index) { return (*Entries)[static_cast<std::size_t>(index)]; }
    const TFileEntry& entry(int index) const { return (*Entries)[static_cast<std::size_t>(index)]; }
    std::uint32_t& order(int index) { return (*Order)[static_cast<std::size_t>(index)]; }
    std::uint32_t order(int index) const { return (*Order)[static_cast<std::size_t>(index)]; }

    // The entry index shown at a 1-based display position of a node.
    int EntryAt(int nodeNumber, int position) const
    {
        const int first = node(nodeNumber).FirstEntry;
        return first + static_cast<int>(order(first + position - 1)) - 1;
    }
    std::string_view NameOf(const TFileEntry& e) const
    {
        return Texts->ViewAt(e.NameOffset, static_cast<std::uint32_t>(e.NameLength));
    }
    std::string_view PathOf(const TFolderNode& n) const { return Texts->ViewAt(n.PathOffset); }
    // The node table that holds an entry's real folder (the saved one while flattened).
    const TFolderNode& RealNode(int number) const
    {
        return IsFlattened() ? (*SavedNodes)[static_cast<std::size_t>(number - 1)] : node(number);
    }
    // 0x80000000 in the left view of the Basket (or the master while a tool started from
    // the left panel runs on it), 0x10000000 everywhere else.
    std::uint32_t ChoiceBit() const
    {
        return (ViewFlags & (kViewBasket | kViewLeft)) == (kViewBasket | kViewLeft) ? kEntryChosenLeft : kEntryChosen;
    }
};

using WriteGuard = std::unique_lock<std::shared_mutex>;
using ReadGuard = std::shared_lock<std::shared_mutex>;
inline WriteGuard LockForWriting(const TstateOfBrowser& s) { return WriteGuard(*s.Guard); }
inline ReadGuard LockForReading(const TstateOfBrowser& s) { return ReadGuard(*s.Guard); }

void InitState(TstateOfBrowser& state, int nodeCapacity, int entryCapacity, std::string_view mask,
               int textCapacity);
void FreeState(TstateOfBrowser& state);
void CopyState(TstateOfBrowser& destination, const TstateOfBrowser& source);
// Sets the file mask and parses it.
void SetMask(TstateOfBrowser& state, std::string_view mask);

// Table growth; callers holding the guard when another thread may read.
void GrowEntries(TstateOfBrowser& state, int step);
void GrowNodes(TstateOfBrowser& state, int step);
inline constexpr int kEntryStepReading = 2600;
inline constexpr int kEntryStepSingle = 20;
inline constexpr int kNodeStep = 10;

// Extension offset of a name stored at nameOffset: after the last "." that is not the first
// character, for files only; else the name's end.
std::uint32_t ExtensionOffset(std::string_view name, std::uint32_t nameOffset, bool isFolder);

// An entry's name without / with only its extension, both without the dot.
std::string_view NamePart(const TstateOfBrowser& state, const TFileEntry& e);
std::string_view ExtPart(const TstateOfBrowser& state, const TFileEntry& e);

}  // namespace vrx::panels
