/*
 * Turns a text of masks into a list of items holding an upper-case and a lower-case form, then
 * tests names against that list. The case work is done once, when the list is built, so matching
 * just compares bytes with both forms. A list matches as soon as one of its masks does.
 */
#include "core/Masks.h"

#include "platform/CaseMapping.h"

namespace vrx {

namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

size_t charLength(std::string_view text, size_t i)
{
    char32_t ignored = 0;
    return static_cast<size_t>(os::decodeUtf8(text, i, ignored));
}

}  // namespace

void MakePartFilterList(std::string_view text, TPartFilterList& list)
{
    // The bound includes text.size(), so "a;" makes one last round with an empty piece, which is
    // dropped; start then passes the size and ends the loop.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && isBlankOrControl(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && isBlankOrControl(piece.back())) piece.remove_suffix(1);
        if (!piece.empty()) {
            TPartFilterItem item;
            item.UpperMask = os::toUpperCase(piece);
            item.LowerMask = os::toLowerCase(piece);
            item.MaskLength = static_cast<std::int32_t>(item.UpperMask.size());
            list.push_back(std::move(item));
        }
        start = end + 1;
    }
}

TPartFilterList MakePartFilterList(std::string_view text)
{
    TPartFilterList list;
    MakePartFilterList(text, list);
    return list;
}

bool MatchPartFilterList(std::string_view name, const TPartFilterList& list, bool defaultResult)
{
    if (list.empty()) return defaultResult;
    for (const TPartFilterItem& item : list)
        if (MatchPartFilter(name, item)) return true;
    return false;
}

// Tries the mask piece by piece between stars. Before the first star the piece must match at the
// start of the name; after a star, a failed attempt is repeated one character further on.
bool MatchPartFilter(std::string_view name, const TPartFilterItem& item)
{
    const std::string_view upper = item.UpperMask;
    const std::string_view lower = item.LowerMask;
    const size_t m = upper.size();
    const size_t n = name.size();
    size_t j = 0;        // where the current literal segment of the mask begins
    size_t s = 0;        // where the next attempt in the name begins
    bool starSeen = false;

    for (;;) {
        while (j < m && upper[j] == '*') {
            starSeen = true;
            ++j;
        }
        // Reached when the mask ends in a star, which accepts whatever is left of the name.
        if (j >= m) return true;

        size_t p = s;
        size_t k = j;
        // Sets the next starting point before this attempt runs, so a failure needs no further
        // bookkeeping.
        if (s < n) s += charLength(name, s);
        while (p < n) {
            const size_t nameLength = charLength(name, p);
            size_t maskLength = 1;
            bool matches = upper[k] == '?';
            if (!matches) {
                maskLength = charLength(upper, k);
                // The offset k serves both forms, which works only while they line up byte for
                // byte.
                matches = nameLength == maskLength &&
                          (name.compare(p, nameLength, upper, k, maskLength) == 0 ||
                           name.compare(p, nameLength, lower, k, maskLength) == 0);
            }
            if (!matches) {
                if (!starSeen) return false;
                break;
            }
            k += maskLength;
            if (k >= m) {
                // The mask must end where the name ends. With "*.txt" and "a.txt.txt" the first
                // ".txt" stops too early, so the search goes on and succeeds at the second.
                if (p + nameLength == n) return true;
                if (!starSeen) return false;
                break;
            }
            // This piece is settled at its earliest match, since the star can absorb anything that
            // follows.
            if (upper[k] == '*') {
                j = k;
                s = p + nameLength;
                break;
            }
            p += nameLength;
        }
        // For "*.*" and "readme" no dot is found, the name runs out with ".*" left, and the mask
        // still matches.
        if (s < n) continue;
        // The name is used up: only "*" and "." may be left in the mask.
        for (size_t i = j; i < m; ++i)
            if (upper[i] != '*' && upper[i] != '.') return false;
        return true;
    }
}

void FreePartFilterList(TPartFilterList& list) { list.clear(); }

}  // namespace vrx
