#pragma once
// Cells of a worksheet part and the string items (shared strings, inline strings) they hold,
// read with the streaming tokenizer so a writer can change single cells and copy the rest.

#include "documents/StoryText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vrx::documents {

struct SheetCell {
    size_t begin = 0, end = 0;          // the whole c element
    size_t tagEnd = 0;                  // end of its start tag
    bool empty = false;                 // <c/>
    long row = 0, column = 0;           // 1-based
    std::string type;                   // the t attribute ("" for a number)
    long style = 0;
    bool formula = false;
    size_t valueBegin = 0, valueEnd = 0;   // content of v; equal when there is none
    bool hasValue = false;
    size_t inlineBegin = 0, inlineEnd = 0; // the is element's content
    bool hasInline = false;
};

// Calls `cell` for each cell in order (false from it stops). False when the part is not
// well-formed.
bool forEachCell(std::string_view xml, const std::function<bool(const SheetCell&)>& cell);

// The sheet's protection: a sheetProtection element with sheet switched on.
bool sheetIsProtected(std::string_view xml);

// Adds one segment with the text elements of a string item (si or is content in
// [begin, end)): t, and t inside rich runs; phonetic runs are not part of the value.
bool scanStringItem(std::string_view xml, size_t begin, size_t end, StoryText& story);
// The sst's string items: the whole si element [begin, end) and its content.
struct StringItem {
    size_t begin = 0, end = 0;
    size_t contentBegin = 0, contentEnd = 0;
};
bool scanSharedStrings(std::string_view xml, std::vector<StringItem>& items);

const TextFormat& sheetTextFormat();

// "B12" gives column 2, row 12; false when it is not a cell reference.
bool parseCellReference(std::string_view ref, long& row, long& column);

}  // namespace vrx::documents
