/*
 * Marks entries as chosen, totals what is chosen, and searches a node by name or for duplicates.
 * Choosing works through one bit in the entry's flags, taken from the state, so states sharing the
 * same entries can hold separate choices. The choosing functions leave the totals alone, and
 * CountTotals has to run afterwards to bring them up to date. Searches go by display position,
 * while bulk choosing walks the entries as stored.
 */
#include "panels/Choosing.h"

#include "core/FileProbes.h"
#include "panels/FolderListing.h"
#include "panels/NameCompare.h"
#include "panels/PanelOptions.h"

#include <vector>

namespace vrx::panels {

namespace {

void applyAction(TFileEntry& e, std::uint32_t bit, int action)
{
    if (e.ItemId != 0) return;   // shell items are never chosen
    switch (action) {
    case kChooseInvert: e.StateFlags ^= bit; break;
    case kChooseSet: e.StateFlags |= bit; break;
    case kChooseClear: e.StateFlags &= ~bit; break;
    default: break;
    }
}

// Node 0 stands for the range 1 to NodeCount, which is empty when there are no nodes. The walk
// follows storage order and ignores both the display order and kNodeShown, so entries of nodes
// that are not shown are visited too.
template <typename Visit>
void forEachEntry(TstateOfBrowser& state, int node, Visit visit)
{
    const int firstNode = node == 0 ? 1 : node;
    const int lastNode = node == 0 ? state.NodeCount : node;
    for (int n = firstNode; n <= lastNode; ++n) {
        const TFolderNode& folder = state.node(n);
        for (int k = 0; k < folder.EntryCount; ++k) visit(state.entry(folder.FirstEntry + k));
    }
}

}  // namespace

void ChooseInNode(TstateOfBrowser& state, int node, bool includeFolders, int action)
{
    const std::uint32_t bit = state.ChoiceBit();
    forEachEntry(state, node, [&](TFileEntry& e) {
        if (includeFolders || !e.IsFolder()) applyAction(e, bit, action);
    });
}

void ComputeFolderSize(TstateOfBrowser& state, int entryIndex)
{
    TFileEntry& e = state.entry(entryIndex);
    std::int64_t files = 0;
    const std::int64_t size = DirectorySize(EntryPath(state, e), files);
    // A negative result is stored as 0, because converting it to unsigned would give an enormous
    // size. The entry is marked computed in that case as well.
    e.Size = static_cast<std::uint64_t>(size < 0 ? 0 : size);
    e.StateFlags |= kEntrySizeComputed;
}

void ChooseRow(TstateOfBrowser& state, int node, int row, int action, bool compute)
{
    const TFolderNode& folder = state.node(node);
    // With a depth above 0, row 1 becomes position 0 and is turned away below, and row 5 becomes
    // position 4. At depth 0, row and position are equal.
    const int position = folder.Depth > 0 ? row - 1 : row;
    if (position < 1 || position > folder.EntryCount) return;
    const int index = state.EntryAt(node, position);
    TFileEntry& e = state.entry(index);
    applyAction(e, state.ChoiceBit(), action);
    // Tested after the action, so inverting a chosen folder, which unchooses it, does not start a
    // walk through its files.
    if (compute && e.IsFolder() && (e.StateFlags & state.ChoiceBit()) != 0) ComputeFolderSize(state, index);
}

void ChooseByMask(TstateOfBrowser& state, int node, std::string_view masks, bool choose, std::uint32_t options)
{
    // The masks are parsed once, ahead of the walk over the entries.
    const TPartFilterList list = MakePartFilterList(masks);
    const std::uint32_t bit = state.ChoiceBit();
    forEachEntry(state, node, [&](TFileEntry& e) {
        if (e.ItemId != 0 || (e.IsFolder() && (options & kOptionChooseFilesOnly) != 0)) return;
        if (!MatchPartFilterList(state.NameOf(e), list, true)) return;
        applyAction(e, bit, choose ? kChooseSet : kChooseClear);
    });
}

void ChooseByStatus(TstateOfBrowser& state, int node, std::uint32_t status, bool choose)
{
    const std::uint32_t bit = state.ChoiceBit();
    forEachEntry(state, node, [&](TFileEntry& e) {
        // Status 0 is a reset, not something to search for, and choose has no effect then.
        // BeginChosenFiles uses this to drop the results of an earlier walk.
        if (status == 0)
            e.ResultStatus = 0;
        else if (e.ResultStatus == status)
            applyAction(e, bit, choose ? kChooseSet : kChooseClear);
    });
}

void UnchooseNode(TstateOfBrowser& state, int node, int /*mode: item ids do not exist here*/)
{
    forEachEntry(state, node, [](TFileEntry& e) { e.StateFlags &= ~kEntryChosen; });
}

bool IsChosen(const TstateOfBrowser& state, int node, int position)
{
    return (state.entry(state.EntryAt(node, position)).StateFlags & state.ChoiceBit()) != 0;
}

void CountTotals(TstateOfBrowser& state)
{
    // The earlier value is put back at the end, so counting in the middle of a walk doesn't clear
    // the walk's own Busy mark.
    const bool wasBusy = state.Busy;
    state.Busy = true;
    state.ChosenCount = 0;
    state.ChosenFileCount = 0;
    state.ChosenSize = 0;
    state.TotalSize = 0;
    state.FileCount = 0;
    const std::uint32_t bit = state.ChoiceBit();
    for (int n = 1; n <= state.NodeCount; ++n) {
        const TFolderNode& folder = state.node(n);
        // Entries of nodes that are not shown don't enter the totals, even when their choice bit
        // is set.
        if ((folder.Flags & kNodeShown) == 0) continue;
        for (int k = 0; k < folder.EntryCount; ++k) {
            TFileEntry& e = state.entry(folder.FirstEntry + k);
            // Counting also wipes removal marks. TBasket::Refresh therefore removes the marked
            // entries first and recounts last; in the other order they would stay.
            e.StateFlags &= ~kEntryRemove;
            const bool chosen = (e.StateFlags & bit) != 0;
            // Folders raise this count but not ChosenFileCount, so the difference between the two
            // is the number of chosen folders.
            if (chosen) ++state.ChosenCount;
            if (!e.IsFolder()) {
                ++state.FileCount;
                state.TotalSize += e.Size;
                if (chosen) {
                    ++state.ChosenFileCount;
                    state.ChosenSize += e.Size;
                }
            } else if ((e.StateFlags & kEntrySizeComputed) != 0) {
                state.TotalSize += e.Size;
                if (chosen) state.ChosenSize += e.Size;
            }
        }
    }
    state.Busy = wasBusy;
}

std::string FirstChosenName(const TstateOfBrowser& state)
{
    // Goes by display order within each node, so the answer depends on the current sorting.
    const std::uint32_t bit = state.ChoiceBit();
    for (int n = 1; n <= state.NodeCount; ++n)
        for (int p = 1; p <= state.node(n).EntryCount; ++p) {
            const TFileEntry& e = state.entry(state.EntryAt(n, p));
            if ((e.StateFlags & bit) != 0) return std::string(state.NameOf(e));
        }
    return {};
}

namespace {

bool beginsWith(std::string_view name, std::string_view text)
{
    // The length test comes first, so a name shorter than the text is never compared.
    return name.size() >= text.size() && CompareNames(name.substr(0, text.size()), text) == 0;
}

}  // namespace

int FindByName(const TstateOfBrowser& state, int node, std::string_view text, bool exact)
{
    if (text.empty()) return 0;
    for (int p = 1; p <= state.node(node).EntryCount; ++p) {
        const std::string_view name = state.NameOf(state.entry(state.EntryAt(node, p)));
        if (exact ? name.size() == text.size() && CompareNames(name, text) == 0 : beginsWith(name, text)) return p;
    }
    return 0;
}

int FindNextByName(const TstateOfBrowser& state, int node, int start, std::string_view text, bool backwards)
{
    const int count = state.node(node).EntryCount;
    if (count == 0) return 0;
    // A start outside the node is moved to where the first step wraps: with 5 entries and start 0,
    // p becomes 5 going forwards and the search begins at 1. Backwards, p becomes 1 and the search
    // begins at 5.
    int p = start < 1 || start > count ? (backwards ? 1 : count) : start;
    // With 5 entries and start 3, the forward order is 4, 5, 1, 2, 3, so the start entry is tested
    // last and is found again if nothing else matches.
    for (int step = 0; step < count; ++step) {
        p = backwards ? (p <= 1 ? count : p - 1) : (p >= count ? 1 : p + 1);
        if (beginsWith(state.NameOf(state.entry(state.EntryAt(node, p))), text)) return p;
    }
    return 0;
}

// Compares neighbours only, so the node must already be sorted by whatever is compared; equal
// entries that stand apart are not found.
int DuplicateRuns(TstateOfBrowser& state, std::uint32_t flags)
{
    if (state.NodeCount < 1) return 0;
    const TFolderNode& folder = state.node(1);
    // A copy is needed because the order table is overwritten below while the old order is still
    // being read.
    const std::vector<std::uint32_t> shown(state.Order->begin() + folder.FirstEntry,
                                           state.Order->begin() + folder.FirstEntry + folder.EntryCount);
    auto equal = [&](std::uint32_t a, std::uint32_t b) {
        // Order holds numbers counted from 1 within the node, hence the minus 1 when turning one
        // into an entry index.
        const TFileEntry& x = state.entry(folder.FirstEntry + static_cast<int>(a) - 1);
        const TFileEntry& y = state.entry(folder.FirstEntry + static_cast<int>(b) - 1);
        const bool sameSize = x.Size == y.Size;
        if ((flags & kDuplicatesByName) == 0) return sameSize;
        const bool sameName = CompareNames(state.NameOf(x), state.NameOf(y)) == 0;
        return (flags & kDuplicatesBySizeToo) != 0 ? sameName && sameSize : sameName;
    };
    int written = 0;
    bool previousIsMember = false;
    std::uint32_t* order = state.Order->data() + folder.FirstEntry;
    for (std::size_t k = 1; k < shown.size(); ++k) {
        if (equal(shown[k], shown[k - 1])) {
            // The first member of a run is recognised only when the second one matches, so it is
            // written late. Sizes 5, 5, 5, 7, 8, 8 numbered 1 to 6 give 1, 2, 3, 5, 6 and a result
            // of 5; number 4 follows in the tail.
            if (!previousIsMember) order[written++] = shown[k - 1];
            order[written++] = shown[k];
            previousIsMember = true;
        } else {
            previousIsMember = false;
        }
    }
    // The rest keeps the others, so Order stays a permutation of the node.
    std::vector<bool> member(shown.size() + 1, false);
    for (int k = 0; k < written; ++k) member[order[k]] = true;
    int tail = written;
    for (const std::uint32_t number : shown)
        if (!member[number]) order[tail++] = number;
    return written;
}

}  // namespace vrx::panels
