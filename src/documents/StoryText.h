#pragma once
// The text of one XML part as a reader sees it: text elements (w:t, a:t, t) and the run
// contents that stand for one character (a tab, a line break) become pieces; pieces that read
// on without a break (one paragraph, one cell) form a segment. A match is found in a segment's
// text and becomes edits; edits change only the pieces they touch, and the part is written
// again with every other byte copied as it was.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::documents {

struct TextPiece {
    size_t begin = 0, end = 0;        // the bytes a change replaces: the element's content, or a whole atom element
    size_t tagBegin = 0, tagEnd = 0;  // the text element's start tag (an atom: none)
    size_t runPropsBegin = 0, runPropsEnd = 0;   // the enclosing run's properties element, if any
    bool atom = false;
    bool counted = true;              // false for duplicates a reader never sees (fallback content)
    bool inField = false;             // PowerPoint: text of a field element, not of a run
    bool paragraphMark = false;       // Word: the end of a paragraph and the start of the next
    std::u32string text;
};

struct StoryText {
    std::vector<TextPiece> pieces;                 // in byte order
    std::vector<std::vector<size_t>> segments;     // piece indices, in reading order
};

// One change to a segment's text: delete [from, to) and put `insert` next to the character
// `anchor` (before it, or after it when `after`), inside that character's piece.
struct TextEdit {
    size_t from = 0, to = 0;
    std::u32string insert;
    size_t anchor = 0;
    bool after = false;
};

// What becomes of a piece: its new text, and for an atom whether the atom element stays.
struct PieceChange {
    std::u32string before;   // atoms: inserted before the element
    std::u32string text;     // text pieces: the new content; atoms: inserted after the element
    bool keepAtom = true;
};

std::u32string segmentText(const StoryText& story, size_t segment);
// Applies non-overlapping edits (sorted by position) of one segment; changes accumulate in
// `changes` (indexed by piece).
void applyEdits(const StoryText& story, size_t segment, const std::vector<TextEdit>& edits,
                std::vector<std::optional<PieceChange>>& changes);
// True when the character at `pos` of the segment lies in a counted piece.
bool countedAt(const StoryText& story, size_t segment, size_t pos);

// How a format writes changed text.
struct TextFormat {
    // The content bytes of a text element holding `text` (escaped; may close and reopen
    // elements for tabs and breaks).
    std::function<std::string(const TextPiece&, std::string_view xml, std::u32string_view text)> content;
    // Bytes standing for inserted text where there is no text element (next to an atom).
    std::function<std::string(const TextPiece&, std::string_view xml, std::u32string_view text)> wrap;
    // The attribute a start tag needs when the text starts or ends with a blank ("" for none).
    std::string preserveAttribute;
};

// A replacement of the bytes [begin, end) of a part.
struct ByteEdit {
    size_t begin = 0, end = 0;
    std::string bytes;
};

// The byte edits that carry out the piece changes (only pieces with an index in [first, last)).
std::vector<ByteEdit> pieceEdits(std::string_view xml, const StoryText& story,
                                 const std::vector<std::optional<PieceChange>>& changes, const TextFormat& format,
                                 size_t first = 0, size_t last = static_cast<size_t>(-1));
// Applies sorted, non-overlapping edits to xml[from, to), copying every other byte.
std::string applyByteEdits(std::string_view xml, const std::vector<ByteEdit>& edits, size_t from = 0,
                           size_t to = static_cast<size_t>(-1));

std::string rewritePart(std::string_view xml, const StoryText& story,
                        const std::vector<std::optional<PieceChange>>& changes, const TextFormat& format);

// A run of text needs xml:space="preserve" when it starts or ends with white space.
bool needsPreserve(std::u32string_view text);

}  // namespace vrx::documents
