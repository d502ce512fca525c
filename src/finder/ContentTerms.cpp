/*
 * Turns the typed text into the byte patterns a file is searched for. compileContentTerms splits
 * the text, maps the case of each term once and calls makeTermPattern for every encoding. A term
 * that an encoding cannot express still yields a pattern, of length 0, so the number of patterns
 * stays terms times encodings, which the all-words test of ContentMatcher relies on.
 */
#include "finder/ContentTerms.h"

#include "platform/CaseMapping.h"

namespace vrx::finder {

namespace {

// Characters above U+FFFF become a surrogate pair. For U+1F600, v is 0xF600, giving the units D83D
// and DE00, stored little-endian as 3D D8 00 DE.
void appendUtf16(std::string& out, char32_t c, bool bigEndian)
{
    auto unit = [&out, bigEndian](std::uint32_t u) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>((u >> 8) & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (c >= 0x10000 && c <= 0x10FFFF) {
        const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
    } else {
        unit(static_cast<std::uint32_t>(c));
    }
}

// The code page form of one character, or nothing when the code page lacks it (iconv would
// write '?', which must not become a pattern byte).
std::optional<std::string> inCodePage(std::string_view character, const os::CodePageConverter& to,
                                      const os::CodePageConverter& back)
{
    const std::optional<std::string> bytes = to.convert(character);
    if (!bytes || bytes->empty()) return std::nullopt;
    // The round trip exposes a substitute: a letter replaced by '?' comes back as '?' and differs
    // from the original, while a typed '?' comes back unchanged and is accepted.
    const std::optional<std::string> again = back.convert(*bytes);
    if (!again || *again != character) return std::nullopt;
    return bytes;
}

}  // namespace

// Only the space character separates terms, so a tab stays inside one. "  foo  bar " gives foo and
// bar; as a phrase it stays one term with its blanks.
std::vector<std::string> splitContentTerms(std::string_view text, bool phrase)
{
    std::vector<std::string> terms;
    if (text.empty()) return terms;
    if (phrase) {
        terms.emplace_back(text);
        return terms;
    }
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) terms.emplace_back(text.substr(start, i - start));
    }
    return terms;
}

// Walks term, lower and upper with one shared offset, so case mapping must keep the byte length of
// each character. Otherwise the offset would land inside a character of one of the forms.
TTermPattern makeTermPattern(std::string_view term, std::string_view lower, std::string_view upper,
                             std::int32_t encoding, const std::string& codePage)
{
    TTermPattern pattern;
    pattern.encoding = encoding;
    if (encoding == kEncodingUtf8) {
        // Equal lengths by the case mapping; the shorter one bounds the comparison anyway.
        const size_t length = std::min(lower.size(), upper.size());
        pattern.lower.assign(lower.substr(0, length));
        pattern.upper.assign(upper.substr(0, length));
        pattern.length = static_cast<std::int32_t>(length);
        pattern.spans = os::mixableCaseSpans(pattern.lower, pattern.upper);
        return pattern;
    }
    const os::CodePageConverter to("UTF-8", codePage);
    const os::CodePageConverter back(codePage, "UTF-8");
    // An unknown code page leaves only this encoding without a pattern; the UTF-16 forms do not
    // use the converters and are still built.
    if (encoding == kEncodingCodePage && (!to.valid() || !back.valid())) return pattern;
    // Character by character, so the two forms stay aligned.
    std::vector<std::uint32_t> characterLengths;
    size_t i = 0;
    while (i < term.size()) {
        char32_t c = 0;
        char32_t cl = 0;
        char32_t cu = 0;
        const int length = os::decodeUtf8(term, i, c);
        os::decodeUtf8(lower, i, cl);
        os::decodeUtf8(upper, i, cu);
        const size_t n = static_cast<size_t>(length);
        const size_t before = pattern.lower.size();
        if (encoding == kEncodingUtf16 || encoding == kEncodingUtf16BE) {
            appendUtf16(pattern.lower, cl, encoding == kEncodingUtf16BE);
            appendUtf16(pattern.upper, cu, encoding == kEncodingUtf16BE);
        } else {
            const std::optional<std::string> own = inCodePage(term.substr(i, n), to, back);
            // One missing character voids the whole pattern, since leaving it out would match text
            // that lacks the letter.
            if (!own) return TTermPattern{0, encoding, {}, {}, {}};
            std::optional<std::string> l = inCodePage(lower.substr(i, n), to, back);
            // In ISO-8859-1, ÿ is the byte FF but Ÿ does not exist, so a typed ÿ has FF in both
            // forms.
            std::optional<std::string> u = inCodePage(upper.substr(i, n), to, back);
            // A case form the code page lacks (or of another width) falls back to the letter as typed.
            if (!l || l->size() != own->size()) l = own;
            if (!u || u->size() != own->size()) u = own;
            pattern.lower += *l;
            pattern.upper += *u;
        }
        // Bytes per character, 2 or 4 in UTF-16, tell mixableCaseSpans where characters begin in
        // bytes that are not UTF-8.
        characterLengths.push_back(static_cast<std::uint32_t>(pattern.lower.size() - before));
        i += n;
    }
    pattern.length = static_cast<std::int32_t>(pattern.lower.size());
    pattern.spans = os::mixableCaseSpans(pattern.lower, pattern.upper, characterLengths);
    return pattern;
}

ContentTerms compileContentTerms(std::string_view text, bool caseSensitive, bool phrase,
                                 const std::string& codePage)
{
    ContentTerms terms;
    terms.ignoreCase = !caseSensitive;
    terms.encodingCount = kEncodingCount;
    for (const std::string& term : splitContentTerms(text, phrase)) {
        // When case matters both forms equal the term, so a byte has just one value to match.
        const std::string lower = terms.ignoreCase ? os::toLowerCase(term) : term;
        const std::string upper = terms.ignoreCase ? os::toUpperCase(term) : term;
        // The pattern of term t in encoding e lands at t * 4 + e: "foo bar" makes 8 patterns, with
        // bar in UTF-8 at 1 * 4 + 2 = 6.
        for (std::int32_t encoding = 0; encoding < kEncodingCount; ++encoding)
            terms.patterns.push_back(makeTermPattern(term, lower, upper, encoding, codePage));
        ++terms.termCount;
    }
    return terms;
}

}  // namespace vrx::finder
