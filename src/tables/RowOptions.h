#pragma once
// Row options of a spreadsheet table's third column: letters, each optionally preceded by "-"
// to switch it off: "C" match case, "W" whole word, "D" wildcards, "A" a further flag; small or
// capital letters; an option not named stays unset.

#include <string_view>

namespace vrx::tables {

struct RowOptions {
    int matchCase = -1;   // -1 unset, 0 off, 1 on
    int wholeWord = -1;
    int wildcards = -1;
    int extra = -1;
};

// False when the text holds anything but option letters, "-" before a letter, and blanks.
bool ParseRowOptions(std::string_view text, RowOptions& options);

}  // namespace vrx::tables
