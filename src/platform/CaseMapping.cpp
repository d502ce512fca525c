/*
 * Folds letter case in UTF-8 text without changing any character's byte length. The text functions
 * decode one character at a time, map its code point through upperOf or lowerOf, and write it
 * back; the comparison folds both sides to lower case as it goes and builds no strings. Bytes that
 * are not valid UTF-8 pass through the mapping unchanged. The span functions find the characters
 * for which a test of each byte against both case forms is not enough.
 */
#include "platform/CaseMapping.h"

#include <algorithm>

#include <locale.h>
#include <wctype.h>

namespace vrx::os {

namespace {

// The C.UTF-8 locale is part of every glibc install; its tables are the Unicode simple mappings.
locale_t utf8Locale()
{
    // Created on the first call and kept for the life of the process, so the many per-character
    // lookups do not each open a locale.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

int utf8Length(char32_t c)
{
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

template <typename Map>
std::string mapText(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            char32_t mapped = map(byte);
            out += mapped < 0x80 ? static_cast<char>(mapped) : static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t c = 0;
        const int length = decodeUtf8(text, i, c);
        const char32_t mapped = map(c);
        // A length of 1 here means an invalid byte, since ASCII was handled above. Its value may
        // still map as a code point: a lone 0xE9 would map to 0xC9, so the raw byte is copied
        // instead.
        if (length > 1 && mapped != c && utf8Length(mapped) == length)
            out += encodeUtf8(mapped);
        else
            out.append(text.substr(i, static_cast<size_t>(length)));
        i += static_cast<size_t>(length);
    }
    return out;
}

}  // namespace

char32_t upperOf(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    const char32_t m = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8Locale()));
    // U+0131, the dotless i, takes two bytes but its capital is the one-byte ASCII I, so it is
    // returned unchanged.
    return utf8Length(m) == utf8Length(c) ? m : c;
}

char32_t lowerOf(char32_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const char32_t m = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8Locale()));
    // The Kelvin sign U+212A takes three bytes and its small form is the one-byte k, so it stays
    // as it is.
    return utf8Length(m) == utf8Length(c) ? m : c;
}

int decodeUtf8(std::string_view text, size_t i, char32_t& out)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Set before the checks, so each early return of 1 leaves the byte itself as the result. The
    // caller must pass i below text.size().
    out = b0;
    int length = 0;
    char32_t c = 0;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) { length = 2; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { length = 3; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { length = 4; c = b0 & 0x07; }
    else return 1;
    // A sequence cut off by the end of the text counts as an invalid byte; without this test the
    // loop would read past the view.
    if (i + static_cast<size_t>(length) > text.size()) return 1;
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return 1;
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values above the Unicode range and surrogates. The bytes C0 AF give
    // 0x2F, which needs one byte and not two, so C0 is reported as invalid.
    if (utf8Length(c) != length || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 1;
    out = c;
    return length;
}

std::string encodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::vector<CaseSpan> mixableCaseSpans(std::string_view lower, std::string_view upper,
                                       const std::vector<std::uint32_t>& characterLengths)
{
    std::vector<CaseSpan> spans;
    const size_t size = std::min(lower.size(), upper.size());
    size_t at = 0;
    for (const std::uint32_t length : characterLengths) {
        if (at + length > size) break;
        int differing = 0;
        for (size_t k = at; k < at + length; ++k) differing += lower[k] != upper[k] ? 1 : 0;
        // With one differing byte, that byte alone decides the form. Small yo is D1 91 and capital
        // yo D0 81, so a bytewise test would also accept D1 81 and D0 91, which are other letters.
        if (differing > 1) spans.push_back({static_cast<std::uint32_t>(at), length});
        at += length;
    }
    return spans;
}

std::vector<CaseSpan> mixableCaseSpans(std::string_view lower, std::string_view upper)
{
    // The small form alone gives the character lengths; they fit the capital form because both
    // forms use the same number of bytes per character.
    std::vector<std::uint32_t> lengths;
    for (size_t i = 0; i < lower.size();) {
        char32_t c = 0;
        const int length = decodeUtf8(lower, i, c);
        lengths.push_back(static_cast<std::uint32_t>(length));
        i += static_cast<size_t>(length);
    }
    return mixableCaseSpans(lower, upper, lengths);
}

std::string toUpperCase(std::string_view text) { return mapText(text, upperOf); }
std::string toLowerCase(std::string_view text) { return mapText(text, lowerOf); }

int compareIgnoreCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = 0, cb = 0;
        const int la = decodeUtf8(a, i, ca);
        const int lb = decodeUtf8(b, j, cb);
        // Invalid bytes compare as themselves, folded only in the ASCII range.
        const char32_t fa = lowerOf(ca);
        const char32_t fb = lowerOf(cb);
        // The order is by folded code point value, not by any language's alphabet.
        if (fa != fb) return fa < fb ? -1 : 1;
        i += static_cast<size_t>(la);
        j += static_cast<size_t>(lb);
    }
    // One text is a prefix of the other here, and the longer one sorts later: "ab" comes before
    // "ABC".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) { return compareIgnoreCase(a, b) == 0; }

}  // namespace vrx::os
