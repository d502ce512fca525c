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

// Letter-folded copies of the names of a range, so that most comparisons are one memcmp. A
// copy is used only where it is plain ASCII (folding anything else is the case mapping's
// job); other names take the full comparison.
class FoldedNames {
public:
    static constexpr std::uint32_t kFullName = 8;
    static constexpr std::uint32_t kNone = 9;
    static constexpr std::uint64_t kNoPrefix = ~std::uint64_t{0};

    FoldedNames(const TstateOfBrowser& state, const TFileEntry* entries, int count) : info_(static_cast<std::size_t>(count))
    {
        std::size_t total = 0;
        for (int k = 0; k < count; ++k) total += static_cast<std::size_t>(entries[k].NameLength);
        text_.resize(total);
        std::size_t at = 0;
        for (int k = 0; k < count; ++k) {
            const TFileEntry& e = entries[k];
            const std::string_view name = state.NameOf(e);
            Info& info = info_[static_cast<std::size_t>(k)];
            info.offset = static_cast<std::uint32_t>(at);
            info.length = static_cast<std::uint32_t>(name.size());
            info.namePart = static_cast<std::uint32_t>(NamePart(state, e).size());
            info.extStart = e.ExtOffset - e.NameOffset;
            info.firstOther = info.length;
            info.lastOther = 0;
            info.hasOther = false;
            for (std::size_t i = 0; i < name.size(); ++i) {
                auto c = static_cast<unsigned char>(name[i]);
                if (c >= 0x80) {
                    if (!info.hasOther) info.firstOther = static_cast<std::uint32_t>(i);
                    info.lastOther = static_cast<std::uint32_t>(i);
                    info.hasOther = true;
                } else if (c >= 'A' && c <= 'Z') {
                    c = static_cast<unsigned char>(c + 32);
                }
                text_[at + i] = static_cast<char>(c);
            }
            at += name.size();
        }
    }

    // The folded text of entry `number` (1-based) for a key; false when it is not plain ASCII.
    bool slice(std::uint32_t number, std::uint32_t key, std::string_view& out) const
    {
        const Info& info = info_[number - 1];
        const char* base = text_.data() + info.offset;
        switch (key) {
        case kKeyName:
            if (info.firstOther < info.namePart) return false;
            out = std::string_view(base, info.namePart);
            return true;
        case kKeyExtension:
            if (info.hasOther && info.lastOther >= info.extStart) return false;
            out = std::string_view(base + info.extStart, info.length - info.extStart);
            return true;
        default:
            if (info.hasOther) return false;
            out = std::string_view(base, info.length);
            return true;
        }
    }

    // The first eight folded bytes as one integer (names hold no NUL, so 0 pads a short one
    // below every longer name); kNoPrefix when the text is not plain ASCII. `whole` tells
    // that the text ends inside the word, before its eighth byte.
    std::uint64_t prefix(std::uint32_t number, std::uint32_t key, std::size_t skip, bool& whole) const
    {
        std::string_view folded;
        whole = false;
        if (!slice(number, key, folded)) return kNoPrefix;
        folded.remove_prefix(std::min(skip, folded.size()));
        whole = folded.size() < 8;   // a NUL pad in the word tells it apart from longer texts
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
        return value;
    }

    // The two integers the fast sort compares first: the first eight bytes of the first key's
    // text, then either its next eight or, when the text ended, the second key's first eight.
    // Two items with equal first words took the same branch (an equal word with a pad byte
    // means an equal text), so comparing the pairs orders as the keys do where they differ.
    void prefixes(std::uint32_t number, std::uint32_t firstKey, std::uint32_t secondKey, std::uint64_t& high,
                  std::uint64_t& low) const
    {
        bool whole = false;
        high = prefix(number, firstKey, 0, whole);
        if (high == kNoPrefix) {
            low = kNoPrefix;
            return;
        }
        bool ignored = false;
        if (!whole)
            low = prefix(number, firstKey, 8, ignored);
        else if (secondKey == kKeyName || secondKey == kKeyExtension)
            low = prefix(number, secondKey, 0, ignored);
        else
            low = kNoPrefix;   // the second key is a number: leave the rest to the full comparison
    }

private:
    struct Info {
        std::uint32_t offset, length, namePart, extStart, firstOther, lastOther;
        bool hasOther;
    };
    std::vector<Info> info_;
    std::string text_;
};

// One entry as the fast sort sees it: its group (folders before files; everything in one
// group for plain name order), its first key as an integer, its 1-based stored number.
struct SortItem {
    std::uint64_t key;
    std::uint64_t key2;   // the next eight bytes of a text prefix
    std::uint32_t group;
    std::uint32_t number;
};

// A strict total order equal to the outcome of binary insertion: the tie rules of the
// insertion become explicit tie-breaks on the stored position.
struct InsertionOrder {
    const TstateOfBrowser& state;
    const TFileEntry* entries;
    const FoldedNames& folded;
    std::uint32_t kind;
    bool textPrefixes;   // the files' first key is a text prefix (else a size or time value)
    bool ranked = false; // key2 of a file is its rank under the remaining keys

    int compareText(std::uint32_t a, std::uint32_t b, std::uint32_t key) const
    {
        std::string_view x, y;
        if (folded.slice(a, key, x) && folded.slice(b, key, y)) {
            const int c = x.compare(y);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const TFileEntry& p = entries[a - 1];
        const TFileEntry& s = entries[b - 1];
        if (key == FoldedNames::kFullName) return CompareNames(state.NameOf(p), state.NameOf(s));
        return compareKey(state, p, s, key);
    }

    int compareFiles(std::uint32_t a, std::uint32_t b) const
    {
        const TFileEntry& p = entries[a - 1];
        const TFileEntry& s = entries[b - 1];
        for (int slot = 0; slot < 4; ++slot) {
            const std::uint32_t key = (kind >> (3 * slot)) & 7u;
            const int c = key == kKeyName || key == kKeyExtension ? compareText(a, b, key) : compareKey(state, p, s, key);
            if (c != 0) return c;
        }
        return 0;
    }

    // Whether two text prefixes decide, and which comes first.
    static bool prefixesDiffer(const SortItem& x, const SortItem& y, bool& less)
    {
        if (x.key == FoldedNames::kNoPrefix || y.key == FoldedNames::kNoPrefix) return false;
        if (x.key != y.key) {
            less = x.key < y.key;
            return true;
        }
        if (x.key2 == FoldedNames::kNoPrefix || y.key2 == FoldedNames::kNoPrefix) return false;
        if (x.key2 != y.key2) {
            less = x.key2 < y.key2;
            return true;
        }
        return false;
    }

    bool operator()(const SortItem& x, const SortItem& y) const
    {
        if (x.group != y.group) return x.group < y.group;
        const std::uint32_t a = x.number;
        const std::uint32_t b = y.number;
        bool less = false;
        if (x.group == 0) {
            if (prefixesDiffer(x, y, less)) return less;
            const int c = compareText(a, b, FoldedNames::kFullName);
            return c != 0 ? c < 0 : a < b;
        }
        const bool reverse = (kind & kSortReverse) != 0;
        if (textPrefixes) {
            if (prefixesDiffer(x, y, less)) return reverse ? !less : less;
        } else if (x.key != y.key) {
            return reverse ? x.key > y.key : x.key < y.key;
        }
        int c = 0;
        if (ranked)
            c = x.key2 < y.key2 ? -1 : (x.key2 > y.key2 ? 1 : 0);
        else
            c = compareFiles(a, b);
        if (reverse) return c != 0 ? c > 0 : a < b;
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

namespace {

// Sorts items (numbers and groups set) under kind. With a size or time first, the files are
// first ranked under the remaining keys, so that equal sizes or times (a folder of small files
// has thousands) are settled by comparing two integers.
void sortItems(const TstateOfBrowser& state, const TFileEntry* entries, const FoldedNames& folded, std::uint32_t kind,
               std::vector<SortItem>& items)
{
    const bool plain = (kind & kSortPlainName) != 0;
    const std::uint32_t firstKey = kind & 7u;
    const bool textKey = firstKey == kKeyName || firstKey == kKeyExtension;
    const bool numericKey = firstKey == kKeySize || firstKey == kKeyTime;
    std::vector<std::uint32_t> rank;
    if (!plain && numericKey) {
        std::vector<SortItem> files;
        for (const SortItem& item : items)
            if (item.group == 1) files.push_back(item);
        // Slots 2 to 4 in front, nothing after them, ascending.
        const std::uint32_t rest = ((kind >> 3) & 0x1FFu) | (4u << 9);
        sortItems(state, entries, folded, rest, files);
        const InsertionOrder sub{state, entries, folded, rest, false};
        std::uint32_t highest = 0;
        for (const SortItem& item : items) highest = std::max(highest, item.number);
        rank.assign(static_cast<std::size_t>(highest) + 1, 0);
        std::uint32_t r = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i > 0 && sub.compareFiles(files[i - 1].number, files[i].number) != 0) ++r;
            rank[files[i].number] = r;
        }
    }
    for (SortItem& item : items) {
        const TFileEntry& e = entries[item.number - 1];
        if (item.group == 0) {
            folded.prefixes(item.number, FoldedNames::kFullName, FoldedNames::kNone, item.key, item.key2);
        } else if (textKey) {
            folded.prefixes(item.number, firstKey, (kind >> 3) & 7u, item.key, item.key2);
        } else {
            item.key = firstKey == kKeySize ? e.Size : (firstKey == kKeyTime ? e.WriteTime : 0);
            item.key2 = rank.empty() ? 0 : rank[item.number];
        }
    }
    InsertionOrder order{state, entries, folded, kind, textKey};
    order.ranked = !rank.empty();
    std::sort(items.begin(), items.end(), order);
}

}  // namespace

void SortRange(TstateOfBrowser& state, int first, int from, int to, std::uint32_t kind)
{
    // Insertion moves a quadratic number of order words; past a few dozen entries a full
    // sort under the equivalent total order is far cheaper and gives the same positions.
    if (from != 0 || to < 32) {
        SortRangeByInsertion(state, first, from, to, kind);
        return;
    }
    const TFileEntry* entries = state.Entries->data() + first;
    const bool plain = (kind & kSortPlainName) != 0;
    const FoldedNames folded(state, entries, to);
    std::vector<SortItem> items(static_cast<std::size_t>(to));
    for (int k = 0; k < to; ++k) {
        SortItem& item = items[static_cast<std::size_t>(k)];
        item.number = static_cast<std::uint32_t>(k + 1);
        item.group = plain || entries[k].IsFolder() ? 0 : 1;
    }
    sortItems(state, entries, folded, kind, items);
    std::uint32_t* order = state.Order->data() + first;
    for (int k = 0; k < to; ++k) order[k] = items[static_cast<std::size_t>(k)].number;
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
