/*
 * Translates a find text into a flat list of pattern elements, either byte for byte or through the
 * pattern language. The parser collects literal bytes in a run and turns them into elements only
 * when a marker, an item or the end of the text is reached, so case folding sees whole multi-byte
 * letters and the elements keep their order. Alongside, it records which spans of the pattern text
 * were literal. The first error discards the elements and spans and leaves its position.
 */
#include "batch/FindPattern.h"

#include "platform/CaseMapping.h"

#include <algorithm>

namespace vrx::batch {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Adds one element per byte of the run. When case is ignored, each element accepts the byte at its
// offset in the run, in the small form and in the capital form, which only works while all three
// have equal length.
void appendLiteralRun(ParsedPattern& out, const std::string& run, bool caseSensitive)
{
    if (run.empty()) return;
    const std::string lower = caseSensitive ? run : os::toLowerCase(run);
    const std::string upper = caseSensitive ? run : os::toUpperCase(run);
    // The mapping keeps lengths; should it ever not, fall back to exact bytes.
    const bool folded = !caseSensitive && lower.size() == run.size() && upper.size() == run.size();
    const std::size_t first = out.elements.size();
    for (std::size_t i = 0; i < run.size(); ++i) {
        PatternElement e;
        e.bytes.set(static_cast<unsigned char>(run[i]));
        if (folded) {
            e.bytes.set(static_cast<unsigned char>(lower[i]));
            e.bytes.set(static_cast<unsigned char>(upper[i]));
        }
        out.elements.push_back(e);
    }
    if (!folded) return;
    // Separate byte sets would let a multi-byte letter match with bytes mixed from both forms. The
    // letter's first element therefore also carries both forms, small then capital, laid out as
    // spanMatches compares them: at offset 0 and at offset span.
    for (const os::CaseSpan& span : os::mixableCaseSpans(lower, upper)) {
        PatternElement& head = out.elements[first + span.offset];
        head.span = static_cast<std::uint8_t>(span.length);
        head.forms = lower.substr(span.offset, span.length) + upper.substr(span.offset, span.length);
    }
}

// The first bytes of the characters and lone bytes a set may take.
std::bitset<256> firstBytesOf(const CharacterSet& set)
{
    std::bitset<256> first;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (b < 0x80) {
            first[b] = set.accepts(true, static_cast<char32_t>(b), byte);
            continue;
        }
        // Bytes 0xC2 to 0xF4 can begin a multi-byte UTF-8 character. A set that reaches beyond
        // ASCII admits all of them, so the result may be too wide: a set holding just one accented
        // letter still accepts every lead byte here. The head keeps the full set for the exact
        // decision.
        const bool lead = b >= 0xC2 && b <= 0xF4;
        bool mayBeLetter = false;
        if (lead) {
            if (set.any || set.negate) mayBeLetter = true;
            for (const auto& [from, to] : set.ranges)
                if (to >= 0x80) mayBeLetter = true;
        }
        first[b] = set.accepts(false, 0, byte) || mayBeLetter;
    }
    return first;
}

void appendCharacterElement(ParsedPattern& out, CharacterSet set)
{
    PatternElement head;
    head.kind = PatternElement::Kind::Character;
    head.bytes = firstBytesOf(set);
    head.characters = std::move(set);
    out.elements.push_back(std::move(head));
    PatternElement slot;
    slot.bytes.set();
    // The slots accept every byte, since the head's set is what judges the character. Starting at
    // 1 adds three of them, which makes four positions with the head.
    for (int k = 1; k < kCharacterSlots; ++k) out.elements.push_back(slot);
}

// Parses "[...]" starting at text[i] == '['; returns the position after "]" or -1 (error at
// errorPos). Members are whole UTF-8 characters where the pattern is valid UTF-8, else bytes.
long parseSet(std::string_view text, std::size_t i, CharacterSet& set, int& errorPos)
{
    const std::size_t open = i;
    // The first "]" closes the set, so it cannot be a member itself. An unclosed set reports the
    // end of the text, an empty one the position of its "]".
    std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) {
        errorPos = static_cast<int>(text.size());
        return -1;
    }
    if (close == open + 1) {
        errorPos = static_cast<int>(close);
        return -1;
    }
    std::string_view body = text.substr(open + 1, close - open - 1);
    // A "^" negates only when something follows it: "[^a]" takes all but "a", while "[^]" takes
    // "^" itself.
    if (body.size() > 1 && body[0] == '^') {
        set.negate = true;
        body.remove_prefix(1);
    }
    struct Member {
        char32_t value;
        bool valid;
    };
    std::vector<Member> members;
    for (std::size_t k = 0; k < body.size();) {
        char32_t c = 0;
        const int length = os::decodeUtf8(body, k, c);
        // A single byte of 0x80 or above is not a valid character, so it is marked as a lone byte.
        members.push_back({c, length > 1 || c < 0x80});
        k += static_cast<std::size_t>(length);
    }
    // The ends may come in either order, so "z-a" means the same as "a-z".
    auto add = [&](const Member& from, const Member& to) {
        const char32_t lo = std::min(from.value, to.value);
        const char32_t hi = std::max(from.value, to.value);
        if (from.valid && to.valid) {
            set.ranges.emplace_back(lo, hi);
            return;
        }
        // A range with a byte that is not UTF-8 is a range of bytes (and of ASCII letters).
        for (char32_t v = std::max<char32_t>(lo, 0x80); v <= std::min<char32_t>(hi, 0xFF); ++v) set.loneBytes.set(v);
        // For a range from "A" to the lone byte 0x90, the loop above sets bytes 0x80 to 0x90 and
        // this adds the characters 0x41 to 0x7F.
        if (lo < 0x80) set.ranges.emplace_back(lo, std::min<char32_t>(hi, 0x7F));
    };
    for (std::size_t k = 0; k < members.size(); ++k) {
        // A dash forms a range only between two members. In "[a-c-e]" the first three make a
        // range, and the second dash, with just one member after it, is added as itself, followed
        // by "e".
        if (k + 2 < members.size() && members[k + 1].valid && members[k + 1].value == '-') {
            add(members[k], members[k + 2]);
            k += 2;
        } else {
            add(members[k], members[k]);
        }
    }
    return static_cast<long>(close + 1);
}

}  // namespace

ParsedPattern literalPattern(std::string_view text, bool caseSensitive)
{
    ParsedPattern out;
    appendLiteralRun(out, std::string(text), caseSensitive);
    if (!text.empty()) out.literalSpans.emplace_back(0, text.size());
    // An empty text is invalid at position 0, as it is in parseFindPattern.
    if (text.empty()) out.errorPos = 0;
    return out;
}

ParsedPattern parseFindPattern(std::string_view text, bool caseSensitive)
{
    ParsedPattern out;
    // Drops what was gathered so far, so that a partly parsed pattern cannot be used by mistake.
    auto fail = [&](std::size_t pos) {
        out.errorPos = static_cast<int>(pos);
        out.elements.clear();
        out.literalSpans.clear();
        out.repeatAt = -1;
        return out;
    };
    if (text.empty()) return fail(0);

    std::string run;              // literal bytes not yet turned into elements
    std::size_t spanStart = 0;
    bool inSpan = false;
    auto literal = [&](std::size_t at, char byte) {
        if (!inSpan) {
            spanStart = at;
            inSpan = true;
        }
        run.push_back(byte);
    };
    // The run counts bytes to match, the span counts pattern text: "a##b" gives a run of three
    // bytes and the span (0, 4).
    auto endRun = [&](std::size_t at) {
        appendLiteralRun(out, run, caseSensitive);
        run.clear();
        if (inSpan) out.literalSpans.emplace_back(spanStart, at - spanStart);
        inSpan = false;
    };

    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '*') {
            if (i + 1 >= n) return fail(i);
            if (text[i + 1] == '*') {
                literal(i, '*');
                i += 2;
                continue;
            }
            if (!isDigit(text[i + 1])) return fail(i + 1);
            endRun(i);
            std::size_t k = i + 1;
            long value = 0;
            while (k < n && isDigit(text[k])) {
                // Further digits are ignored once the value reaches 100000000, so it stays below
                // 1000000000 and fits an int.
                if (value < 100000000) value = value * 10 + (text[k] - '0');
                ++k;
            }
            if (k >= n || text[k] != '*') return fail(k);
            if (value < 1) return fail(k);
            // A second marker is refused at its own start, and the next check demands something to
            // repeat after the marker.
            if (out.repeatAt >= 0) return fail(i);
            if (k + 1 >= n) return fail(k);
            // endRun above has already stored the preceding literals, so the size is the index of
            // the next element: "ab*2*c" gives repeatAt 2 and repeatMin 2.
            out.repeatAt = static_cast<int>(out.elements.size());
            out.repeatMin = static_cast<int>(value);
            i = k + 1;
            continue;
        }
        if (c != '#') {
            literal(i, c);
            ++i;
            continue;
        }
        if (i + 1 >= n) return fail(i);
        if (text[i + 1] == '#') {
            literal(i, '#');
            i += 2;
            continue;
        }
        // An item: elements separated by ",", closed by "#".
        endRun(i);
        const std::size_t itemOpen = i;
        std::size_t k = i + 1;
        for (;;) {
            if (k >= n) return fail(n);
            const char e = text[k];
            PatternElement element;
            if (e == '*') {
                // A star must be the sole element of its item. A "B" may follow other elements,
                // but only the closing "#" may come after it.
                if (k != itemOpen + 1) return fail(k);
                if (k + 1 >= n) return fail(n);
                if (text[k + 1] != '#') return fail(k + 1);
                element.kind = PatternElement::Kind::Star;
                out.elements.push_back(element);
                k += 2;
                break;
            }
            if (e == 'B') {
                if (k + 1 >= n) return fail(n);
                if (text[k + 1] != '#') return fail(k + 1);
                element.kind = PatternElement::Kind::Break;
                out.elements.push_back(element);
                k += 2;
                break;
            }
            bool character = false;
            CharacterSet set;
            if (e == '?') {
                set.any = true;
                character = true;
                ++k;
            } else if (e == '[') {
                int errorPos = -1;
                const long next = parseSet(text, k, set, errorPos);
                if (next < 0) return fail(static_cast<std::size_t>(errorPos));
                character = true;
                k = static_cast<std::size_t>(next);
            } else if (e == 'x' || e == 'X') {
                ++k;
                long value = 0;
                while (k < n && hexValue(text[k]) >= 0) {
                    // Digits stop counting once the value exceeds 255, so a long code cannot
                    // overflow and is still recognised as too large.
                    if (value <= 255) value = value * 16 + hexValue(text[k]);
                    ++k;
                }
                // When the text ends inside the code, the missing "#" is reported further down
                // instead. The mask below keeps the index within the bitset on that path.
                if (k < n && value > 255) return fail(k);
                element.bytes.set(static_cast<std::size_t>(value & 0xFF));
            } else if (isDigit(e)) {
                long value = 0;
                while (k < n && isDigit(text[k])) {
                    if (value <= 255) value = value * 10 + (text[k] - '0');
                    ++k;
                }
                if (k < n && value > 255) return fail(k);
                element.bytes.set(static_cast<std::size_t>(value & 0xFF));
            } else {
                // A comma must be followed by another element: "#65,#" fails here at position 4.
                return fail(k);
            }
            if (character) appendCharacterElement(out, std::move(set));
            else out.elements.push_back(element);
            if (k >= n) return fail(n);
            if (text[k] == '#') {
                ++k;
                break;
            }
            if (text[k] != ',') return fail(k);
            ++k;
        }
        i = k;
    }
    endRun(n);
    return out;
}

}  // namespace vrx::batch
