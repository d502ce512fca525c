#pragma once
// Plain helpers for the test references that compare characters: where the characters of a
// UTF-8 text begin, written from the encoding's rules (a lead byte, the right number of
// continuation bytes, no overlong form, no surrogate, nothing above U+10FFFF); every byte
// that does not begin such a sequence is a character of its own. Also random texts that mix
// scripts, letters whose forms mix into other letters, and invalid bytes.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::test {

// The byte length of the character that starts at text[i].
inline std::size_t utf8CharLength(std::string_view text, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    unsigned long value = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) { n = 2; value = lead & 0x1Fu; }
    else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; value = lead & 0x0Fu; }
    else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; value = lead & 0x07u; }
    else return 1;
    if (i + n > text.size()) return 1;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 1;
        value = (value << 6) | (b(i + k) & 0x3Fu);
    }
    const unsigned long least = n == 3 ? 0x800 : n == 4 ? 0x10000 : 0x80;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
    return n;
}

// starts[k] tells whether a character begins at byte k; starts[size] is true.
inline std::vector<bool> utf8CharStarts(std::string_view text)
{
    std::vector<bool> starts(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size(); i += utf8CharLength(text, i)) starts[i] = true;
    starts[text.size()] = true;
    return starts;
}

// Characters whose case forms share bytes with other letters (ё/Ё against с and Б, і/І
// against ц and Ж, fullwidth ａ/Ａ against ！, é/É against ©), Greek with its final sigma,
// CJK, ASCII, a word delimiter, and bytes that are not UTF-8.
inline const std::vector<std::string>& mixedScriptTokens()
{
    static const std::vector<std::string> tokens = {
        "a", "A", "b", " ", ",", "\xD1\x91" /* ё */, "\xD0\x81" /* Ё */, "\xD1\x81" /* с */,
        "\xD0\x91" /* Б */, "\xD1\x96" /* і */, "\xD0\x86" /* І */, "\xD1\x86" /* ц */, "\xD0\x96" /* Ж */,
        "\xEF\xBD\x81" /* ａ */, "\xEF\xBC\xA1" /* Ａ */, "\xEF\xBC\x81" /* ！ */, "\xC3\xA9" /* é */,
        "\xC3\x89" /* É */, "\xC2\xA9" /* © */, "\xCF\x83" /* σ */, "\xCE\xA3" /* Σ */, "\xCF\x82" /* ς */,
        "\xE4\xB8\xAD" /* 中 */, "\xE6\x96\x87" /* 文 */, "\xFF", "\xD1", "\x91", "\x81", "\xE4\xB8",
    };
    return tokens;
}

inline std::string randomTokens(std::mt19937& rng, const std::vector<std::string>& tokens, std::size_t count)
{
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += tokens[pick(rng)];
    return s;
}

}  // namespace vrx::test
