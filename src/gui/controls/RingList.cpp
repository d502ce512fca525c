/*
 * Keeps a bounded history without shifting entries: add() moves the position or swaps two slots,
 * and newestFirst() turns slot order into age order. Slot order means little without the position,
 * so assign() sets both together.
 */
#include "gui/controls/RingList.h"

#include <algorithm>

namespace vrx::gui {

void TMox_RingList::add(const std::string& text)
{
    if (text.empty()) return;
    const auto found = std::find(entries_.begin(), entries_.end(), text);
    const int count = static_cast<int>(entries_.size());
    if (found != entries_.end()) {
        const int slot = static_cast<int>(found - entries_.begin()) + 1;
        // In a full ring the position moves to the known text: found in slot 4, the list then
        // reads 4, 3, 2, 1, 9 down to 5.
        if (count == kCapacity) {
            position_ = slot;
        } else if (position_ > 0) {
            // The position stays put and the texts trade places: A, B, C at position 3 become C,
            // B, A when A is added.
            std::swap(entries_[static_cast<size_t>(position_ - 1)], entries_[static_cast<size_t>(slot - 1)]);
        }
        return;
    }
    if (count == kCapacity) {
        // The slot after the newest holds the oldest; 9 % 9 + 1 wraps to slot 1.
        position_ = position_ % kCapacity + 1;
        entries_[static_cast<size_t>(position_ - 1)] = text;
    } else {
        entries_.push_back(text);
        position_ = static_cast<int>(entries_.size());
    }
}

std::vector<std::string> TMox_RingList::newestFirst() const
{
    std::vector<std::string> out;
    const int count = static_cast<int>(entries_.size());
    if (count == 0 || position_ < 1 || position_ > count) return entries_;
    int slot = position_;
    for (int i = 0; i < count; ++i) {
        out.push_back(entries_[static_cast<size_t>(slot - 1)]);
        slot = slot == 1 ? count : slot - 1;
    }
    return out;
}

void TMox_RingList::assign(std::vector<std::string> entries, int position)
{
    // Entries past the ninth slot are dropped first, so the position is clamped to what remains.
    if (entries.size() > static_cast<size_t>(kCapacity)) entries.resize(kCapacity);
    entries_ = std::move(entries);
    position_ = entries_.empty() ? 0 : std::clamp(position, 1, static_cast<int>(entries_.size()));
}

}  // namespace vrx::gui
