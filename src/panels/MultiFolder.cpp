/*
 * Keeps many folders in one state. A node's entries fill one contiguous run of Entries, and the
 * same stretch of Order holds 1-based numbers counted from the node's FirstEntry. Adding an entry
 * finds or appends its node, searches the name's place, opens a gap at the end of the run and
 * links the entry into the display order; marked entries are packed away later. NodeOrder lists
 * node numbers by path, so nodes stay stored in order of arrival. The adding functions take the
 * target's guard themselves, while those that remove or flatten take none.
 */
#include "panels/MultiFolder.h"

#include "panels/FolderListing.h"
#include "panels/NameCompare.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vrx::panels {

namespace {

// The size test keeps the root: "/" stays "/", while "/a//" becomes "/a". An empty path stays
// empty.
std::string_view withoutTrailingSlash(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Opens a gap of one entry at index: the entries and order words from there move up, and
// every node after `node` starts one later.
void openEntryGap(TstateOfBrowser& state, int index, int node)
{
    // Growing comes first because it may move both tables; the raw pointers below would dangle if
    // they were fetched earlier.
    if (state.EntryCount >= state.EntryCapacity) GrowEntries(state, kEntryStepSingle);
    TFileEntry* entries = state.Entries->data();
    std::uint32_t* order = state.Order->data();
    const auto tail = static_cast<std::size_t>(state.EntryCount - index);
    std::memmove(entries + index + 1, entries + index, tail * sizeof(TFileEntry));
    // Order words count from their own node's start, so they move without being rewritten; raising
    // FirstEntry below is enough to keep later nodes right. For a node appended but not yet
    // counted, that loop has nothing to do.
    std::memmove(order + index + 1, order + index, tail * sizeof(std::uint32_t));
    for (int n = node + 1; n <= state.NodeCount; ++n) ++state.node(n).FirstEntry;
    ++state.EntryCount;
}

// Closes count entries at index (the reverse of openEntryGap).
void closeEntryGap(TstateOfBrowser& state, int index, int count, int node)
{
    if (count <= 0) return;
    TFileEntry* entries = state.Entries->data();
    std::uint32_t* order = state.Order->data();
    // With 10 entries, index 4 and count 2, the 4 entries from index 6 move down to 4, later nodes
    // start 2 earlier and 8 entries remain.
    const auto tail = static_cast<std::size_t>(state.EntryCount - index - count);
    std::memmove(entries + index, entries + index + count, tail * sizeof(TFileEntry));
    std::memmove(order + index, order + index + count, tail * sizeof(std::uint32_t));
    for (int n = node + 1; n <= state.NodeCount; ++n) state.node(n).FirstEntry -= count;
    state.EntryCount -= count;
}

// Where a name goes in a node kept in name order, and whether exactly that name is there.
struct NamePlace {
    int position = 0;   // 0-based among the node's display positions
    int duplicate = -1; // entry index of the same name, or -1
};

// A lower-bound search over the display order, which must already ascend by CompareNames. In "a",
// "b", "README" the name "readme" gets position 2 and no duplicate, so it would be shown just
// before "README".
NamePlace findNamePlace(const TstateOfBrowser& state, int node, std::string_view name)
{
    const TFolderNode& n = state.node(node);
    int lo = 0;
    int hi = n.EntryCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareNames(state.NameOf(state.entry(state.EntryAt(node, mid + 1))), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    NamePlace place{lo, -1};
    // Names equal but for letter case stand together; only the very same bytes are a duplicate.
    for (int p = lo; p < n.EntryCount; ++p) {
        const int index = state.EntryAt(node, p + 1);
        const std::string_view other = state.NameOf(state.entry(index));
        if (CompareNames(other, name) != 0) break;
        if (other == name) {
            place.duplicate = index;
            break;
        }
    }
    return place;
}

// Stores entry at the end of the node's entries and shows it at display position `position`
// (0-based). The name is copied into the target's texts.
void insertEntry(TstateOfBrowser& target, int node, int position, TFileEntry entry, std::string_view name,
                 bool computeExtension)
{
    // This reference survives the gap opening, which can resize the entry and order tables but not
    // the node table.
    TFolderNode& n = target.node(node);
    const int index = n.FirstEntry + n.EntryCount;
    openEntryGap(target, index, node);
    // The distance from name to extension must be taken before NameOffset is overwritten. A name
    // at 100 with its extension at 102 gives 2, so a copy stored at 500 has its extension at 502.
    const std::uint32_t extFromName = entry.ExtOffset - entry.NameOffset;
    entry.Node = node;
    entry.NameOffset = target.Texts->Add(name);
    entry.NameLength = static_cast<std::int32_t>(name.size());
    entry.ExtOffset = computeExtension ? ExtensionOffset(name, entry.NameOffset, entry.IsFolder())
                                       : entry.NameOffset + extFromName;
    target.entry(index) = entry;
    // Only the order words make room at the display position; the entry itself stays last in the
    // run, so the numbers already in Order remain valid. The new word is the old count plus one,
    // which is that last entry.
    std::uint32_t* order = target.Order->data() + n.FirstEntry;
    std::memmove(order + position + 1, order + position,
                 static_cast<std::size_t>(n.EntryCount - position) * sizeof(std::uint32_t));
    order[position] = static_cast<std::uint32_t>(n.EntryCount + 1);
    ++n.EntryCount;
}

// Both choice bits are set or cleared together, so a copy never inherits just one of them from its
// source.
std::uint32_t sentFlags(std::uint32_t flags, std::uint32_t options)
{
    return (options & kOptionChooseSentToBasket) != 0 ? flags | kEntryChosenBoth : flags & ~kEntryChosenBoth;
}

}  // namespace

// Only the node tables are swapped; entries keep the numbers of their real nodes in Node. Order is
// not rewritten here or in Unflatten, and since its words count from a node's FirstEntry, words
// made for the real nodes do not fit the flat one, nor the reverse.
void Flatten(TstateOfBrowser& state, int entryCount)
{
    // Going back first keeps the saved tables the real ones; saving a flat table over them would
    // lose the folders.
    if (state.IsFlattened()) Unflatten(state);
    state.SavedNodes = state.Nodes;
    state.SavedNodeOrder = state.NodeOrder;
    state.SavedNodeCount = state.NodeCount;
    TFolderNode one;
    one.Flags = kNodeShown;
    one.FirstEntry = 0;
    one.EntryCount = entryCount;
    one.PathOffset = 0;
    one.Depth = 0;
    one.LevelsBelowShellRoot = -1;
    // New tables are made instead of changing the current ones, because the saved pointers now
    // share those.
    state.Nodes = std::make_shared<TNodeTable>(1, one);
    state.NodeOrder = std::make_shared<TIndexTable>(1, 1u);
    if (state.NodeCount > 0) state.NodeCount = 1;
}

void Unflatten(TstateOfBrowser& state)
{
    if (!state.IsFlattened()) return;
    state.Nodes = std::move(state.SavedNodes);
    state.NodeOrder = std::move(state.SavedNodeOrder);
    state.NodeCount = state.SavedNodeCount;
    state.SavedNodes.reset();
    state.SavedNodeOrder.reset();
    state.SavedNodeCount = 0;
}

// Adds up rows until the total reaches the wanted one, then counts back within that node. With
// headers and nodes of 3 and 2 entries, the totals are 4 and 7: row 5 gives 5 + 2 - 7 = 0, the
// second header, and row 6 gives position 1. Without headers an empty node adds no row and is
// passed over. Rows below 1 are not checked for.
RowEntry RowToEntry(int row, bool headers, const TstateOfBrowser& state)
{
    int total = 0;
    for (int k = 0; k < state.NodeCount; ++k) {
        const int number = static_cast<int>((*state.NodeOrder)[static_cast<std::size_t>(k)]);
        const int count = state.node(number).EntryCount;
        total += count + (headers ? 1 : 0);
        if (total >= row) return RowEntry{number, row + count - total};
    }
    return {};
}

// The search relies on NodeOrder ascending by CompareNamesExact, the same comparison FindNode
// uses. Inserting a number at any slot other than the one returned here would make both searches
// miss nodes.
int FindNodeSlot(std::string_view path, const TstateOfBrowser& state)
{
    const std::uint32_t* order = state.NodeOrder->data();
    int lo = 0;
    int hi = state.NodeCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareNamesExact(state.PathOf(state.node(static_cast<int>(order[mid]))), path);
        if (c == 0) return -1;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo + 1;
}

int FindNode(std::string_view path, const TstateOfBrowser& state)
{
    const std::uint32_t* order = state.NodeOrder->data();
    int lo = 0;
    int hi = state.NodeCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int number = static_cast<int>(order[mid]);
        const int c = CompareNamesExact(state.PathOf(state.node(number)), path);
        if (c == 0) return number;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

// The new record lies just past the counted nodes, and its run starts at the end of all entries.
// Until it is counted, searches and row walks do not see it, and another AppendNode would
// overwrite it.
void AppendNode(std::string_view path, TstateOfBrowser& state)
{
    const WriteGuard guard = LockForWriting(state);
    if (state.NodeCount + 1 > state.NodeCapacity) GrowNodes(state, kNodeStep);
    // Taken after the growth, which may move the node table and leave an earlier reference
    // dangling.
    TFolderNode& node = state.node(state.NodeCount + 1);
    node = TFolderNode{};
    node.Flags = kNodeShown;
    node.FirstEntry = state.EntryCount;
    node.PathOffset = state.Texts->Add(path);
    node.Depth = 1;
    node.LevelsBelowShellRoot = -1;
}

namespace {

// Needs room for one more word, which AppendNode has provided. With 3 nodes and slot 2, the last 2
// words move up by one and the number lands at index 1.
void insertNodeNumber(TstateOfBrowser& state, int slot, int number)
{
    std::uint32_t* order = state.NodeOrder->data();
    std::memmove(order + slot, order + slot - 1, static_cast<std::size_t>(state.NodeCount - slot + 1) * sizeof(std::uint32_t));
    order[slot - 1] = static_cast<std::uint32_t>(number);
    ++state.NodeCount;
}

}  // namespace

// The slot must come from FindNodeSlot for the same path, with no node added or removed in
// between.
bool CommitNode(int slot, TstateOfBrowser& state)
{
    const WriteGuard guard = LockForWriting(state);
    const int number = state.NodeCount + 1;
    TFolderNode& node = state.node(number);
    if (node.EntryCount > 0) {
        insertNodeNumber(state, slot, number);
        return true;
    }
    // The cut removes the path and every text added after it, so nothing that is still in use may
    // have been added to the pool since AppendNode.
    state.Texts->Truncate(node.PathOffset);
    node = TFolderNode{};
    return false;
}

// Existing nodes keep their numbers when one is added, so a caller may hold on to a returned
// number until a node is removed.
int FindOrAddNode(std::string_view path, TstateOfBrowser& state)
{
    path = withoutTrailingSlash(path);
    if (path.empty()) return -1;
    const int slot = FindNodeSlot(path, state);
    if (slot < 0) return FindNode(path, state);
    AppendNode(path, state);
    // AppendNode has released its own guard by now. Taking this one before that call would lock
    // the same mutex twice, and a shared_mutex is not recursive.
    const WriteGuard guard = LockForWriting(state);
    insertNodeNumber(state, slot, state.NodeCount + 1);
    return state.NodeCount;
}

// The source entry is copied with its size, time and attributes, while the icon and result status
// start afresh. A duplicate leaves the stored entry's data as it is and can only gain the choice
// bits.
bool AddToBasket(const TstateOfBrowser& source, int sourceNode, int sourcePosition, int targetNode,
                 TstateOfBrowser& target, std::uint32_t options)
{
    const TFileEntry& from = source.entry(source.EntryAt(sourceNode, sourcePosition));
    const std::string_view name = source.NameOf(from);
    const WriteGuard guard = LockForWriting(target);
    const NamePlace place = findNamePlace(target, targetNode, name);
    if (place.duplicate >= 0) {
        if ((options & kOptionChooseSentToBasket) != 0) target.entry(place.duplicate).StateFlags |= kEntryChosenBoth;
        return false;
    }
    TFileEntry entry = from;
    entry.StateFlags = sentFlags(from.StateFlags, options);
    entry.Icon = -1;
    entry.ResultStatus = 0;
    insertEntry(target, targetNode, place.position, entry, name, false);
    return true;
}

bool AddFileByPath(std::string_view folder, std::string_view name, int targetNode, TstateOfBrowser& target,
                   std::uint32_t options)
{
    // The disk is asked before the guard is taken, so other users of the target do not wait for
    // the file system.
    const auto info = os::fileInfo(os::joinPath(folder, name));
    if (!info) return false;
    const WriteGuard guard = LockForWriting(target);
    const NamePlace place = findNamePlace(target, targetNode, name);
    if (place.duplicate >= 0) {
        if ((options & kOptionChooseSentToBasket) != 0) target.entry(place.duplicate).StateFlags |= kEntryChosenBoth;
        return false;
    }
    TFileEntry entry;
    entry.Attributes = info->attributes;
    entry.Size = static_cast<std::uint64_t>(info->size);
    entry.WriteTime = info->writeTime;
    entry.StateFlags = sentFlags(info->isLink ? kEntryLink : 0, options);
    // This entry has no earlier offsets to carry over, so the extension is worked out from the
    // name.
    insertEntry(target, targetNode, place.position, entry, name, true);
    return true;
}

// Unlike AddToBasket, this keeps the state flags, icon and result status of the source entry.
void AddCopiedEntry(const TstateOfBrowser& source, int sourceNode, int sourcePosition, int targetNode,
                    bool keepSorted, TstateOfBrowser& target)
{
    const TFileEntry& from = source.entry(source.EntryAt(sourceNode, sourcePosition));
    const WriteGuard guard = LockForWriting(target);
    const int count = target.node(targetNode).EntryCount;
    insertEntry(target, targetNode, count, from, source.NameOf(from), false);
    if (keepSorted) SortRange(target, target.node(targetNode).FirstEntry, count, count + 1, target.KindOfSort);
}

// Walks the entries in display order and clears the choice even when the target already has the
// name. The previous Busy value is put back at the end, so a caller that had set it keeps it set.
void SendChosenToBasket(TstateOfBrowser& source, TstateOfBrowser& target, std::uint32_t options)
{
    const bool wasBusy = source.Busy;
    source.Busy = true;
    int previousNode = 0;
    int targetNode = -1;
    for (int n = 1; n <= source.NodeCount; ++n) {
        for (int p = 1; p <= source.node(n).EntryCount; ++p) {
            TFileEntry& e = source.entry(source.EntryAt(n, p));
            if ((e.StateFlags & kEntryChosen) == 0) continue;
            e.StateFlags &= ~kEntryChosen;
            // The entry's own Node is compared, not n: a flattened source has one node whose
            // entries come from many folders. Neighbours from the same folder share one lookup,
            // and 0 matches no node, so the first entry looks its folder up.
            if (e.Node != previousNode) {
                targetNode = FindOrAddNode(EntryFolder(source, e), target);
                previousNode = e.Node;
            }
            if (targetNode > 0) AddToBasket(source, n, p, targetNode, target, options);
        }
    }
    source.Busy = wasBusy;
}

// Sets the flag only; positions and counts hold until CompactNode or RemoveMarked runs, so several
// entries can be marked by position in one pass.
void MarkForRemoval(TstateOfBrowser& state, int node, int position)
{
    state.entry(state.EntryAt(node, position)).StateFlags |= kEntryRemove;
}

std::string EntryName(const TstateOfBrowser& state, int node, int position)
{
    return std::string(state.NameOf(state.entry(state.EntryAt(node, position))));
}

// Packs the run in place and maps old numbers to new ones, with 0 for a dropped entry. If B of A,
// B, C is marked, the map is 1, 0, 2 and the display words 3, 2, 1 become 2, 1.
void CompactNode(TstateOfBrowser& state, int node)
{
    TFolderNode& n = state.node(node);
    std::vector<std::uint32_t> renumbered(static_cast<std::size_t>(n.EntryCount) + 1, 0);
    int kept = 0;
    for (int k = 0; k < n.EntryCount; ++k) {
        const TFileEntry& e = state.entry(n.FirstEntry + k);
        if ((e.StateFlags & kEntryRemove) != 0) continue;
        state.entry(n.FirstEntry + kept) = e;
        renumbered[static_cast<std::size_t>(k) + 1] = static_cast<std::uint32_t>(++kept);
    }
    std::uint32_t* order = state.Order->data() + n.FirstEntry;
    int shown = 0;
    for (int k = 0; k < n.EntryCount; ++k)
        if (const std::uint32_t number = renumbered[order[k]]; number != 0) order[shown++] = number;
    const int removed = n.EntryCount - kept;
    const int gapAt = n.FirstEntry + kept;
    n.EntryCount = kept;
    // The freed places now lie between this node's kept entries and the next node, so closing them
    // there shifts the later runs only.
    closeEntryGap(state, gapAt, removed, node);
}

void RemoveNodeEntries(TstateOfBrowser& state, int node)
{
    TFolderNode& n = state.node(node);
    const int count = n.EntryCount;
    n.EntryCount = 0;
    closeEntryGap(state, n.FirstEntry, count, node);
}

// Entries go first, while the node's number and FirstEntry still describe its run. Then records,
// order words and the Node of entries are renumbered together; removing node 2 of 4 turns 3 and 4
// into 2 and 3 in all of them.
void RemoveNode(TstateOfBrowser& state, int node)
{
    if (node < 1 || node > state.NodeCount) return;
    if (state.node(node).EntryCount > 0) RemoveNodeEntries(state, node);
    TFolderNode* nodes = state.Nodes->data();
    std::memmove(nodes + node - 1, nodes + node, static_cast<std::size_t>(state.NodeCount - node) * sizeof(TFolderNode));
    std::uint32_t* order = state.NodeOrder->data();
    int kept = 0;
    for (int k = 0; k < state.NodeCount; ++k) {
        const std::uint32_t number = order[k];
        if (number == static_cast<std::uint32_t>(node)) continue;
        order[kept++] = number > static_cast<std::uint32_t>(node) ? number - 1 : number;
    }
    for (int i = 0; i < state.EntryCount; ++i)
        if (state.entry(i).Node > node) --state.entry(i).Node;
    --state.NodeCount;
}

// One pass packs all runs, which must lie in node-number order so that the write index never
// overtakes the read index.
void RemoveMarked(TstateOfBrowser& state)
{
    const int before = state.EntryCount;
    int written = 0;
    for (int n = 1; n <= state.NodeCount; ++n) {
        TFolderNode& node = state.node(n);
        const int first = node.FirstEntry;
        const int count = node.EntryCount;
        node.FirstEntry = written;
        node.EntryCount = 0;
        for (int k = 0; k < count; ++k) {
            const TFileEntry& e = state.entry(first + k);
            if ((e.StateFlags & kEntryRemove) != 0) continue;
            state.entry(written++) = e;
            ++node.EntryCount;
        }
    }
    state.EntryCount = written;
    // Going downwards matters: removing a node renumbers only higher ones, which have already been
    // visited. Nodes that were empty before the call go too.
    for (int n = state.NodeCount; n >= 1; --n)
        if (state.node(n).EntryCount == 0) RemoveNode(state, n);
    // The packing did not touch Order, so after a removal its words are stale until the sort. With
    // nothing removed they still fit.
    if (state.EntryCount != before) SortAll(state);
}

// Copies the whole node and text tables, so that the Node numbers and text offsets in the copied
// entries stay valid. Nodes without a chosen entry remain, with a count of 0.
bool CopyChosen(TstateOfBrowser& target, const TstateOfBrowser& source)
{
    const std::uint32_t bit = source.ChoiceBit();
    bool anyChosen = false;
    for (int i = 0; i < source.EntryCount && !anyChosen; ++i) anyChosen = (source.entry(i).StateFlags & bit) != 0;
    if (!anyChosen) return false;
    // Entries of a flattened source carry the numbers of the saved nodes, so those are the tables
    // to copy.
    const TNodeTable& nodes = source.IsFlattened() ? *source.SavedNodes : *source.Nodes;
    const TIndexTable& nodeOrder = source.IsFlattened() ? *source.SavedNodeOrder : *source.NodeOrder;
    const int nodeCount = source.IsFlattened() ? source.SavedNodeCount : source.NodeCount;
    InitState(target, nodeCount + 1, source.EntryCount + 1, source.MaskFiles, static_cast<int>(source.Texts->Used()));
    std::copy_n(nodes.begin(), nodeCount, target.Nodes->begin());
    std::copy_n(nodeOrder.begin(), nodeCount, target.NodeOrder->begin());
    target.Texts->CopyFrom(*source.Texts);
    target.NodeCount = nodeCount;
    std::vector<bool> started(static_cast<std::size_t>(nodeCount) + 1, false);
    for (int n = 1; n <= nodeCount; ++n) target.node(n).EntryCount = 0;
    for (int i = 0; i < source.EntryCount; ++i) {
        const TFileEntry& e = source.entry(i);
        if ((e.StateFlags & bit) == 0 || e.ItemId != 0) continue;
        TFolderNode& node = target.node(e.Node);
        if (!started[static_cast<std::size_t>(e.Node)]) {
            node.FirstEntry = target.EntryCount;
            started[static_cast<std::size_t>(e.Node)] = true;
        }
        TFileEntry copy = e;
        copy.ContainedFiles = i + 1;
        target.entry(target.EntryCount) = copy;
        // The new order is simply the stored order: the words run 1, 2, 3 within each node.
        target.order(target.EntryCount) = static_cast<std::uint32_t>(++node.EntryCount);
        ++target.EntryCount;
    }
    // Nodes that got nothing start where the next entries would.
    int next = 0;
    // If only node 2 of 3 received entries, say 3 of them, the starts become 0, 0 and 3, which
    // keeps the runs in node order.
    for (int n = 1; n <= nodeCount; ++n) {
        TFolderNode& node = target.node(n);
        if (!started[static_cast<std::size_t>(n)]) node.FirstEntry = next;
        next = node.FirstEntry + node.EntryCount;
    }
    target.KindOfSort = source.KindOfSort;
    target.DriveIndex = source.DriveIndex;
    target.ViewFlags = source.ViewFlags;
    // Reached when every chosen entry had a nonzero ItemId and was skipped.
    if (target.EntryCount == 0) {
        FreeState(target);
        return false;
    }
    return true;
}

}  // namespace vrx::panels
