#pragma once
// File masks: ";"-separated lists of patterns with "*" and "?", matched without regard to
// letter case. They choose panel filters, Finder names and the engine for a document.
//
// Texts are UTF-8. Both case forms of a mask come from os::toUpperCase/toLowerCase, whose
// forms of every character have the same byte length, so the two forms line up byte for byte.
// Matching works on whole characters: a literal matches a name character of the same bytes in
// either form, and "?" matches exactly one name character (one UTF-8 sequence, or one byte
// where the name holds a byte that is not valid UTF-8).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

struct TPartFilterItem {
    std::string UpperMask;
    std::string LowerMask;
    std::int32_t MaskLength = 0;   // bytes of the mask (equal in both forms), always > 0
};

// A mask list owns its items; the vector's lifetime is the list's.
using TPartFilterList = std::vector<TPartFilterItem>;

// Appends one item per mask of text; pieces are trimmed of blanks and control characters,
// empty pieces are dropped, the order of the text is kept.
void MakePartFilterList(std::string_view text, TPartFilterList& list);
// Convenience: a new list made from text.
TPartFilterList MakePartFilterList(std::string_view text);

// True at the first item that matches; defaultResult when the list is empty.
bool MatchPartFilterList(std::string_view name, const TPartFilterList& list, bool defaultResult = true);
// Matches a bare file name (not a path) against one mask.
bool MatchPartFilter(std::string_view name, const TPartFilterItem& item);

// Empties the list (kept for callers written against the explicit release).
void FreePartFilterList(TPartFilterList& list);

}  // namespace vrx
