#pragma once
// The find pattern language of batch rows: literal bytes, "##" and "**" for "#" and "*",
// items "#...#" holding comma-separated elements (decimal or x-hexadecimal codes, "?", "[set]",
// "*", "B"), and one optional repetition marker "*N*" outside items. A "[" outside an item
// is a literal byte like any other.
//
// "?" and sets take one whole character where the input is valid UTF-8 there, else one byte.
// Such an element is a head followed by three skip slots: the head takes the character's
// first byte and moves past as many slots as the character has bytes left, so the next element
// is always four positions on.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx::batch {

// The characters a "?" or a set takes: code points of valid UTF-8 characters, and lone bytes
// where the input is not UTF-8.
struct CharacterSet {
    bool any = false;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    std::bitset<256> loneBytes;

    bool accepts(bool valid, char32_t character, unsigned char byte) const
    {
        if (any) return true;
        bool in = false;
        if (!valid && byte >= 0x80) {
            in = loneBytes[byte];
        } else {
            for (const auto& [from, to] : ranges)
                if (character >= from && character <= to) in = true;
        }
        return in != negate;
    }
};

inline constexpr int kCharacterSlots = 4;   // a character element's head and its skip slots

struct PatternElement {
    enum class Kind : std::uint8_t { Bytes, Star, Break, Character };
    Kind kind = Kind::Bytes;
    // Bytes: the byte values this element accepts. Character: the first bytes of the
    // characters (or lone bytes) it may take.
    std::bitset<256> bytes;
    // Bytes that begin a letter whose two forms differ in several bytes: the letter's length
    // and its two forms (small, then capital); the letter must be met whole in one form.
    std::uint8_t span = 0;
    std::string forms;
    CharacterSet characters;   // Character only

    bool isRun() const { return kind == Kind::Star || kind == Kind::Break; }
    // Whether the bytes at `at` (`available` of them) hold this span's letter in one form.
    bool spanMatches(const unsigned char* at, std::size_t available) const
    {
        if (available < span) return false;
        return forms.compare(0, span, reinterpret_cast<const char*>(at), span) == 0 ||
               forms.compare(span, span, reinterpret_cast<const char*>(at), span) == 0;
    }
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
// form of their character as a whole (equal-length UTF-8 forms); codes and sets always compare
// exactly.
ParsedPattern parseFindPattern(std::string_view pattern, bool caseSensitive);

// A pattern without any of the language: every byte of text is a literal.
ParsedPattern literalPattern(std::string_view text, bool caseSensitive);

}  // namespace vrx::batch
