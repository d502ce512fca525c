#pragma once
// The bytes that end a word in whole-word matching: CR, LF, space and the printable ASCII
// punctuation except the underscore. Every other byte (letters, digits, "_", TAB, other
// control bytes, all bytes from 128 up) belongs to a word.

#include <array>
#include <cstdint>

namespace vrx::engines {

inline constexpr std::array<bool, 256> kWordDelimiters = [] {
    std::array<bool, 256> table{};
    table[13] = table[10] = table[32] = true;
    for (int c = 33; c <= 47; ++c) table[static_cast<size_t>(c)] = true;
    for (int c = 58; c <= 64; ++c) table[static_cast<size_t>(c)] = true;
    for (int c = 91; c <= 94; ++c) table[static_cast<size_t>(c)] = true;
    table[96] = true;
    for (int c = 123; c <= 126; ++c) table[static_cast<size_t>(c)] = true;
    return table;
}();

inline bool IsWordDelimiter(char c) { return kWordDelimiters[static_cast<std::uint8_t>(c)]; }

}  // namespace vrx::engines
