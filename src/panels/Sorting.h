#pragma once
// Display order of a node's entries. Sorting never moves entries: it rewrites the node's part
// of Order. The order is exactly that of binary insertion in stored order under the packed
// sort kind: folders first in ascending name order (never reversed); files by up to four keys
// with equal keys putting the later entry first, all of it flipped by the reverse bit; with
// the plain-name bit, names only, folders and files mixed.

#include "panels/PanelState.h"

#include <cstdint>

namespace vrx::panels {

// Key codes of the packed sort kind (3 bits per slot, four slots).
enum SortKey : std::uint32_t { kKeyName = 0, kKeyExtension = 1, kKeySize = 2, kKeyTime = 3 };

// Kinds a panel's column headers choose.
inline constexpr std::uint32_t kSortByName = 8;      // name, extension
inline constexpr std::uint32_t kSortByExt = 1;       // extension, name
inline constexpr std::uint32_t kSortBySize = 66;     // size, name, extension
inline constexpr std::uint32_t kSortByTime = 67;     // time, name, extension

// Sorts display positions from+1 .. to of the node whose entries start at first, positions
// 1 .. from being sorted already (from = 0 sorts them all).
void SortRange(TstateOfBrowser& state, int first, int from, int to, std::uint32_t kind);
void SortNode(TstateOfBrowser& state, int node, std::uint32_t kind);
void SortAll(TstateOfBrowser& state);

// The same result by plain binary insertion, one entry at a time; SortRange uses it for short
// ranges and for inserting into a sorted range, and it is the reference the fast path must match.
void SortRangeByInsertion(TstateOfBrowser& state, int first, int from, int to, std::uint32_t kind);

// Whether entry p goes before entry s under kind (the relation binary insertion uses).
bool SortsBefore(const TstateOfBrowser& state, const TFileEntry& p, const TFileEntry& s, std::uint32_t kind);

// The kind after a click on a column header (0 name, 1 extension, 2 size, 3 date, other
// columns sort by name): the column that already is the first key flips the reverse bit.
std::uint32_t HeaderSortKind(std::uint32_t current, int column);

}  // namespace vrx::panels
