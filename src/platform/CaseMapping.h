#pragma once
// Case mapping of UTF-8 text in which the small and capital form of every character have the
// same byte length, so the two forms of a text can be compared position by position. A
// character whose other form would be longer or shorter is left as it is.

#include <string>
#include <string_view>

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

}  // namespace vrx::os
