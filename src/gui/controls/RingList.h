#pragma once
// The nine-entry history behind every history combo box: slots 1..9 and the slot of the
// newest entry. Adding a known text makes it the newest; a tenth text overwrites the oldest.

#include <string>
#include <vector>

namespace vrx::gui {

class TMox_RingList {
public:
    static constexpr int kCapacity = 9;

    void add(const std::string& text);
    // Entries newest first (from the position backwards, wrapping from slot 1 to slot 9).
    std::vector<std::string> newestFirst() const;

    // Slot order and position, as the settings file stores them.
    const std::vector<std::string>& slotEntries() const { return entries_; }
    int position() const { return position_; }
    void assign(std::vector<std::string> entries, int position);

private:
    std::vector<std::string> entries_;
    int position_ = 0;   // 1-based slot of the newest entry; 0 when empty
};

}  // namespace vrx::gui
