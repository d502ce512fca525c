#pragma once
// The find patterns of the document engines, compiled to a small tree matched by
// backtracking on a paragraph's or a cell's text:
// - Word's plain find ("^t", "^#", "^$", "^?", "^w", ... codes), optionally whole word;
// - Word's wildcards ("?", "*", "[a-z]", "[!x]", "{n,m}", "@", "<", ">", groups);
// - the cell text matcher of spreadsheets and slides ("?", "*", "~" escapes), whole word.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vrx::documents {

struct PatternNode {
    enum class Kind { Char, Any, Set, Star, Gap, WordStart, WordEnd, Group, White };
    Kind kind = Kind::Char;
    char32_t c = 0, lower = 0, upper = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;   // Set
    bool negate = false;                                 // Set
    int min = 1, max = 1;                                // repetition; max -1: no limit
    std::vector<PatternNode> children;                   // Group
    int group = 0;                                       // Group: 1..9
};

struct TextMatch {
    size_t start = 0, end = 0;
    size_t gapStart = 0, gapEnd = 0;                     // insert between: the text between the parts
    std::array<std::pair<size_t, size_t>, 10> groups{};  // wildcard groups \1..\9
};

class TextPattern {
public:
    // Word's find; nullopt when a wildcard pattern is not valid.
    static std::optional<TextPattern> word(std::u32string_view find, bool caseSensitive, bool wholeWord,
                                           bool wildcards);
    // The cell text matcher; with `ending` the occurrences are first part, any text, ending.
    static TextPattern cell(std::u32string_view find, bool caseSensitive, bool wholeWord,
                            std::optional<std::u32string_view> ending = std::nullopt);

    // Occurrences from left to right without overlap; empty matches are never reported.
    std::vector<TextMatch> findAll(std::u32string_view text) const;
    bool empty() const { return nodes_.empty(); }
    // A pattern whose backtracking ran out of its step budget on some text (nested
    // repetitions): its matches are not reliable and the search counts as failed.
    bool exhausted() const { return exhausted_; }

private:
    bool matchFrom(std::u32string_view text, size_t pos, TextMatch& match) const;

    std::vector<PatternNode> nodes_;
    bool caseSensitive_ = false;
    bool wholeWord_ = false;
    bool trailingStarTakesRest_ = false;
    mutable bool exhausted_ = false;
};

// Word delimiters: the characters that end a word in whole-word matching.
bool isWordDelimiter(char32_t c);

// The replace text of one Word match: groups (wildcards only), "^&" as the found text, then
// the caret codes.
std::u32string wordReplacement(std::u32string_view replace, std::u32string_view text, const TextMatch& match,
                               bool wildcards);
// "^p" CR, "^t" TAB, "^l" 11, "^n" 14, "^s" 160, "^~" 30, "^=" en dash, "^+" em dash; a "^" or
// "\" with the next character forms a pair, and every other pair stays as it is.
std::u32string expandCaretCodes(std::u32string_view text);

}  // namespace vrx::documents
