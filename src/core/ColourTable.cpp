/*
 * Looks up a palette colour by slot and index, in the stored blue-green-red order or with the
 * outer bytes swapped to red-green-blue.
 */
#include "core/ColourTable.h"

namespace vrx {

std::uint32_t MainColourBgr(int slot, int index)
{
    static constexpr std::uint32_t kSlotDefaults[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x800000, 0xFFFFFF};
    static constexpr std::uint32_t kTable[kColourTableSize] = {
        0,         // the slot's default
        0x000000,  // black
        0xFFFFFF,  // white
        0x00FFFF,  // yellow
        0x008000,  // green
        0x800000,  // navy
        0x808000,  // teal
        0x808080,  // gray
        0xC0C0C0,  // silver
        0x0000FF,  // red
        0xFF0000,  // blue
        0xFFFF00,  // aqua
    };
    // Answered before the table, whose entry 0 is a mere placeholder: slot 3 gives 0x0000FF, while
    // a slot outside 1 to 5 gives black.
    if (index == 0) return slot >= 1 && slot <= 5 ? kSlotDefaults[slot - 1] : 0x000000;
    if (index < 0 || index >= kColourTableSize) return 0x000000;
    return kTable[index];
}

std::uint32_t MainColourRgb(int slot, int index) { return BgrToRgb(MainColourBgr(slot, index)); }

}  // namespace vrx
