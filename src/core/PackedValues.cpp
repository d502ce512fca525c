/*
 * Converts string lists and histories to the hexadecimal text kept in one settings key, and back.
 * Histories are built on string lists: a history becomes lines, the lines become bytes with line
 * ends, and the bytes become hex digits; reading runs the same steps in reverse. Malformed text
 * yields an empty list instead of an error.
 */
#include "core/PackedValues.h"

#include <charconv>

namespace vrx {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// The list {"A"} becomes "410D0A". A line must not contain CR or LF itself, because decoding would
// split it there.
std::string EncodeStringList(const std::vector<std::string>& lines)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    auto put = [&](unsigned char byte) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    };
    for (const std::string& line : lines) {
        for (const char c : line) put(static_cast<unsigned char>(c));
        put('\r');
        put('\n');
    }
    return out;
}

std::vector<std::string> DecodeStringList(std::string_view hex)
{
    if (hex.size() % 2 != 0) return {};
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        // One bad digit rejects the whole list, so no partly decoded lines are returned.
        if (high < 0 || low < 0) return {};
        bytes += static_cast<char>(high * 16 + low);
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        // A last line without a line end is still kept.
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        // Takes CR LF as one line end; otherwise each pair would add an empty line.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

std::vector<std::string> HistoryLines(const THistory& history)
{
    std::vector<std::string> lines = history.entries;
    lines.push_back(std::to_string(history.position));
    return lines;
}

// {"b", "a", "1"} gives the entries "b" and "a" with position 1.
THistory HistoryFromLines(std::vector<std::string> lines)
{
    THistory history;
    if (!lines.empty()) {
        const std::string& last = lines.back();
        int position = 0;
        const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), position);
        // The number must fill the whole line, so "12a" stays an entry.
        if (!last.empty() && error == std::errc() && end == last.data() + last.size()) {
            // Removed before the range check so that lines.size() counts entries alone; the
            // reference last is invalid from here on.
            lines.pop_back();
            // A slot outside the entries would point the ring at nothing.
            history.position = position >= 0 && static_cast<size_t>(position) <= lines.size() ? position : 0;
        }
    }
    history.entries = std::move(lines);
    return history;
}

std::vector<std::string> ReadStringList(const IniFile& ini, std::string_view section, std::string_view key)
{
    const auto value = ini.value(section, key);
    // A missing key and undecodable text both give an empty list.
    return value ? DecodeStringList(*value) : std::vector<std::string>{};
}

void WriteStringList(IniFile& ini, std::string_view section, std::string_view key, const std::vector<std::string>& lines)
{
    ini.writeString(section, key, EncodeStringList(lines));
}

THistory ReadHistory(const IniFile& ini, std::string_view section, std::string_view key)
{
    return HistoryFromLines(ReadStringList(ini, section, key));
}

void WriteHistory(IniFile& ini, std::string_view section, std::string_view key, const THistory& history)
{
    WriteStringList(ini, section, key, HistoryLines(history));
}

}  // namespace vrx
