/*
 * Builds the texts shown for sizes, names and paths. Sizes are written digit by digit, so no
 * locale takes part. The two case functions share one walker, which cuts UTF-8 text into whole
 * characters and hands each with its index to a mapping, while the name and extension functions
 * both split at the last dot.
 */
#include "core/DisplayTexts.h"

#include "platform/CaseMapping.h"

#include <algorithm>

namespace vrx {

std::string FormatFileSize(std::uint32_t high, std::uint32_t low, std::int64_t size)
{
    std::int64_t value = size;
    // High 1 and low 0 give 4294967296; a file that is really empty has both halves 0 and still
    // ends as 0.
    if (value == 0) value = static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string reversed;
    int digits = 0;
    // Digits come lowest first, so 1234 builds "432 1" and is turned round at the end; testing
    // after the step lets 0 print one digit.
    do {
        if (digits > 0 && digits % 3 == 0) reversed += ' ';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) reversed += '-';
    return {reversed.rbegin(), reversed.rend()};
}

namespace {

// Maps each whole character of text through map; the mapped forms keep their byte length.
template <typename Map>
std::string mapCharacters(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    size_t index = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const auto length = static_cast<size_t>(os::decodeUtf8(text, i, c));
        const std::string_view piece = text.substr(i, length);
        out += map(index, piece);
        i += length;
        ++index;
    }
    return out;
}

}  // namespace

std::string ProperPathCase(std::string_view path)
{
    bool afterSlash = false;
    return mapCharacters(path, [&](size_t, std::string_view piece) {
        std::string mapped = afterSlash ? os::toUpperCase(piece) : os::toLowerCase(piece);
        afterSlash = piece == "/";
        return mapped;
    });
}

std::string NormalizeNameCase(std::string_view name)
{
    // Only 'a' to 'z' are tested, so a name whose small letters are all accented is still recased.
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return std::string(name);
    return mapCharacters(name, [](size_t index, std::string_view piece) {
        return index == 0 ? os::toUpperCase(piece) : os::toLowerCase(piece);
    });
}

std::string NameWithoutExt(std::string_view s)
{
    // A leading dot counts too: ".profile" gives an empty name here and "profile" as its
    // extension.
    const auto dot = s.rfind('.');
    return std::string(dot == std::string_view::npos ? s : s.substr(0, dot));
}

std::string ExtWithoutDot(std::string_view s)
{
    const auto dot = s.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(s.substr(dot + 1));
}

}  // namespace vrx
