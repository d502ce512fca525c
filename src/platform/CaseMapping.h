#pragma once
// Case mapping of UTF-8 text in which the small and capital form of every character have the
// same byte length, so the two forms of a text can be compared position by position. A
// character whose other form would be longer or shorter is left as it is.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::os {

std::string toUpperCase(std::string_view text);
std::string toLowerCase(std::string_view text);
// Case-insensitive comparison by the mapping above: <0, 0, >0.
int compareIgnoreCase(std::string_view a, std::string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// One code point: its mapped form; used by the byte engines that fold letter by letter.
char32_t upperOf(char32_t c);
char32_t lowerOf(char32_t c);
// Decodes one UTF-8 character at text[i]; returns its length (1 for an invalid byte, which
// then decodes as itself).
int decodeUtf8(std::string_view text, size_t i, char32_t& out);
std::string encodeUtf8(char32_t c);

// The characters of two equal-length case forms whose bytes differ in more than one place.
// A byte-by-byte test accepts a mix of such a character's forms (the small and the capital
// Cyrillic yo mix into other letters), so a match must also hold each span whole in one form.
struct CaseSpan {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
// UTF-8 forms, split into characters by the small form; an invalid byte is a character.
std::vector<CaseSpan> mixableCaseSpans(std::string_view lower, std::string_view upper);
// The same for forms made of pieces of the given byte lengths (one per character, in order),
// for forms in other encodings.
std::vector<CaseSpan> mixableCaseSpans(std::string_view lower, std::string_view upper,
                                       const std::vector<std::uint32_t>& characterLengths);

// Whether each span of the bytes at `at` is wholly the small or wholly the capital form; the
// caller has already checked every byte against the two forms.
inline bool spansInOneForm(const unsigned char* at, const char* lower, const char* upper,
                           const std::vector<CaseSpan>& spans)
{
    for (const CaseSpan& s : spans)
        if (std::memcmp(at + s.offset, lower + s.offset, s.length) != 0 &&
            std::memcmp(at + s.offset, upper + s.offset, s.length) != 0)
            return false;
    return true;
}

}  // namespace vrx::os
