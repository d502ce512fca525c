#pragma once
// The find pattern language of batch rows: literal bytes, "##" and "**" for "#" and "*",
// items "#...#" holding comma-separated elements (decimal or x-hexadecimal codes, "?", "[set]",
// "*", "B"), sets "[...]" also outside items, and one optional repetition marker "*N*"
// outside items.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx::batch {

struct PatternElement {
    enum class Kind : std::uint8_t { Bytes, Star, Break };
    Kind kind = Kind::Bytes;
    std::bitset<256> bytes;   // for Bytes: the byte values this element accepts
};

struct ParsedPattern {
    std::vector<PatternElement> elements;
    int repeatAt = -1;        // index of the first repeated element, -1 without a marker
    int repeatMin = 0;        // the marker's N
    int errorPos = -1;        // -1 when valid, else the 0-based position where it stops being valid
    // Spans [offset, offset + length) of the pattern text that hold literal bytes (escape
    // pairs included), so a compiler can put exactly those into small letters.
    std::vector<std::pair<std::size_t, std::size_t>> literalSpans;

    bool valid() const { return errorPos < 0; }
};

// Parses a pattern. Literal bytes of a row that ignores case accept the small and the capital
// form of their character (equal-length UTF-8 forms); codes and sets always compare exactly.
ParsedPattern parseFindPattern(std::string_view pattern, bool caseSensitive);

// A pattern without any of the language: every byte of text is a literal.
ParsedPattern literalPattern(std::string_view text, bool caseSensitive);

}  // namespace vrx::batch
