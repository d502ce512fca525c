#pragma once
// The change of one cell's or one shape's text by the cell text matcher ("?", "*", "~" as in
// the spreadsheet's own search), rebuilt by mode, with the occurrences counted.

#include "documents/TextPattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace vrx::lobridge {

class CellTextEdit {
public:
    // flags: 1 case-sensitive, 4 whole word. With an ending (insert between) the occurrences
    // are find, any text, ending, and the text between the two parts is replaced.
    CellTextEdit(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                 std::u32string_view replace, int mode);

    // The changed text; nothing when the text has no occurrence or the mode only counts. A
    // formula's value is only counted, and only when counting: a formula is never changed.
    std::optional<std::string> operator()(const std::string& text, bool formula = false);
    int Count() const { return count_; }

private:
    documents::TextPattern pattern_;
    std::u32string replace_;
    int mode_;
    int count_ = 0;
};

// The text with "?", "*" and "~" escaped, so it is found literally by the cell matcher and
// by the suite's wildcard search.
std::u32string LiteralCellPattern(std::u32string_view text);

// The pattern the suite's own search gets: find text, or find "*" ending; cut to 255
// characters as the spreadsheet's search takes no more.
std::u32string SheetSearchText(std::u32string_view find, std::optional<std::u32string_view> ending);

// True when a text typed into a cell would be taken as a formula ("=...", or a "+" or "-"
// that does not begin a plain number), so a changed number cell must get it as a text.
bool TypedTextBecomesFormula(std::string_view text);

}  // namespace vrx::lobridge
