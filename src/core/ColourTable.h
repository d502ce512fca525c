#pragma once
// The colour table behind the five MainColor keys. Index 0 is the slot's own default; the
// table's values are kept as the settings file has always written them (blue, green, red as
// six hex digits: 0x0000FF is red); MainColourRgb gives the usual 0xRRGGBB form.

#include <cstdint>

namespace vrx {

// Slots of the MainColor keys (MainColor1 .. MainColor5).
inline constexpr int kColourSlotFont = 1;
inline constexpr int kColourSlotBackground = 2;
inline constexpr int kColourSlotMark = 3;
inline constexpr int kColourSlotCursor = 4;
inline constexpr int kColourSlotCursorFont = 5;

inline constexpr int kColourTableSize = 12;   // indexes 0 .. 11

// 0xBBGGRR. An index outside the table gives black.
std::uint32_t MainColourBgr(int slot, int index);
// 0xRRGGBB.
std::uint32_t MainColourRgb(int slot, int index);
inline constexpr std::uint32_t BgrToRgb(std::uint32_t bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

}  // namespace vrx
