#include "panels/Sorting.h"

#include "panels/NameCompare.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vrx::panels {

namespace {

int compareKey(const TstateOfBrowser& state, const TFileEntry& p, const TFileEntry& s, std::uint32_t key)
{
    switch (key) {
    case kKeyName: return CompareNames(NamePart(state, p), NamePart(state, s));
    case kKeyExtension: return CompareNames(ExtPart(state, p), ExtPart(state, s));
    case kKeySize: return p.Size < s.Size ? -1 : (p.Size > s.Size ? 1 : 0);
    case kKeyTime: return p.WriteTime < s.WriteTime ? -1 : (p.WriteTime > s.WriteTime ? 1 : 0);
    default: return 0;
    }
}

int compareFileKeys(const TstateOfBrowser& state, const TFileEntry& p, const TFileEntry& s, std::uint32_t kind)
{
    for (int slot = 0; slot < 4; ++slot) {
        const int c = compareKey(state, p, s, (kind >> (3 * slot)) & 7u);
        if (c != 0) return c;
    }
    return 0;
}

// A strict total order equal to the outcome of binary insertion: the tie rules of the
// insertion become explicit tie-breaks on the stored position.
struct InsertionOrder {
    const TstateOfBrowser& state;
    const TFileEntry* entries;
    std::uint32_t kind;

    bool operator()(std::uint32_t a, std::uint32_t b) const
    {
        const TFileEntry& p = entries[a - 1];
        const TFileEntry& s = entries[b - 1];
        if ((kind & kSortPlainName) != 0 || (p.IsFolder() && s.IsFolder())) {
            const int c = CompareNames(state.NameOf(p), state.NameOf(s));
            return c != 0 ? c < 0 : a < b;
        }
        if (p.IsFolder() != s.IsFolder()) return p.IsFolder();
        const int c = compareFileKeys(state, p, s, kind);
        if ((kind & kSortReverse) != 0) return c != 0 ? c > 0 : a < b;
        return c != 0 ? c < 0 : a > b;
    }
};

}  // namespace

bool SortsBefore(const TstateOfBrowser& state, const TFileEntry& p, const TFileEntry& s, std::uint32_t kind)
{
    if ((kind & kSortPlainName) != 0) return CompareNames(state.NameOf(p), state.NameOf(s)) < 0;
    if (p.IsFolder() != s.IsFolder()) return p.IsFolder();
    if (p.IsFolder()) return CompareNames(state.NameOf(p), state.NameOf(s)) < 0;
    const bool before = compareFileKeys(state, p, s, kind) <= 0;
    return (kind & kSortReverse) != 0 ? !before : before;
}

void SortRangeByInsertion(TstateOfBrowser& state, int first, int from, int to, std::uint32_t kind)
{
    if (from == to || to == 0) return;
    std::uint32_t* order = state.Order->data() + first;
    const TFileEntry* entries = state.Entries->data() + first;
    int sorted = from;
    if (from == 0) {
        order[0] = 1;
        sorted = 1;
    }
    for (; sorted < to; ++sorted) {
        const auto p = static_cast<std::uint32_t>(sorted + 1);
        int lo = 0;
        int hi = sorted + 1;
        while (hi != lo + 1) {
            const int mid = (lo + hi) / 2;
            if (SortsBefore(state, entries[p - 1], entries[order[mid - 1] - 1], kind))
                hi = mid;
            else
                lo = mid;
        }
        std::memmove(order + hi, order + hi - 1, static_cast<std::size_t>(sorted - hi + 1) * sizeof(std::uint32_t));
        order[hi - 1] = p;
    }
}

void SortRange(TstateOfBrowser& state, int first, int from, int to, std::uint32_t kind)
{
    // Insertion moves a quadratic number of order words; past a few dozen entries a full
    // sort under the equivalent total order is far cheaper and gives the same positions.
    if (from != 0 || to < 32) {
        SortRangeByInsertion(state, first, from, to, kind);
        return;
    }
    std::uint32_t* order = state.Order->data() + first;
    for (int k = 0; k < to; ++k) order[k] = static_cast<std::uint32_t>(k + 1);
    std::sort(order, order + to, InsertionOrder{state, state.Entries->data() + first, kind});
}

void SortNode(TstateOfBrowser& state, int node, std::uint32_t kind)
{
    const TFolderNode& n = state.node(node);
    SortRange(state, n.FirstEntry, 0, n.EntryCount, kind);
}

void SortAll(TstateOfBrowser& state)
{
    for (int node = 1; node <= state.NodeCount; ++node) SortNode(state, node, state.KindOfSort);
}

std::uint32_t HeaderSortKind(std::uint32_t current, int column)
{
    if (column >= 0 && column <= 3 && (current & 7u) == static_cast<std::uint32_t>(column)) return current ^ kSortReverse;
    switch (column) {
    case 1: return kSortByExt;
    case 2: return kSortBySize;
    case 3: return kSortByTime;
    default: return kSortByName;
    }
}

}  // namespace vrx::panels
