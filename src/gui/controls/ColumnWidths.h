#pragma once
// The packed relative column widths of a file list header: for every column but the last,
// 9 bits holding its width in 480ths of the client width; the last column takes the rest.
// 0 means no widths are stored.

#include <cstdint>
#include <vector>

namespace vrx::gui {

std::uint64_t packColumnWidths(const std::vector<int>& widths, int clientWidth);
// Widths for count columns; empty when packed is 0 (the caller keeps what it has).
std::vector<int> unpackColumnWidths(std::uint64_t packed, int clientWidth, int count);
// The low three bits of a sort word: the sorted column; bit 13: descending.
inline constexpr int kSortDescendingBit = 1 << 13;

}  // namespace vrx::gui
