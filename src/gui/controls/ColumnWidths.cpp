/*
 * Converts pixel widths to 9-bit proportions and back, so stored widths follow a header of another
 * size; pixels lost to rounding down go to the last column on unpacking.
 */
#include "gui/controls/ColumnWidths.h"

#include <algorithm>

namespace vrx::gui {

std::uint64_t packColumnWidths(const std::vector<int>& widths, int clientWidth)
{
    if (clientWidth <= 0 || widths.size() < 2) return 0;
    std::uint64_t packed = 0;
    // The bound admits seven fields, 63 bits; an eighth would need 72.
    for (size_t c = 0; c + 1 < widths.size() && 9 * (c + 1) <= 64; ++c) {
        // A width of 100 in 400 is stored as 120, which unpacks to 200 in 800.
        const auto field = static_cast<std::uint64_t>(std::clamp(widths[c] * 480 / clientWidth, 0, 511));
        packed |= field << (9 * c);
    }
    return packed;
}

std::vector<int> unpackColumnWidths(std::uint64_t packed, int clientWidth, int count)
{
    if (packed == 0 || count <= 0) return {};
    std::vector<int> widths(static_cast<size_t>(count), 0);
    int used = 0;
    for (int c = 0; c + 1 < count; ++c) {
        const int field = static_cast<int>((packed >> (9 * c)) & 0x1FF);
        widths[static_cast<size_t>(c)] = field * clientWidth / 480;
        used += widths[static_cast<size_t>(c)];
    }
    widths.back() = std::max(0, clientWidth - used);
    return widths;
}

}  // namespace vrx::gui
