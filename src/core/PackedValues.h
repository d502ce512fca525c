#pragma once
// The packed value forms of the settings file. A string list is its lines, each followed by
// CR LF, written as hexadecimal text (two capital hex digits per byte) in one key. A history
// (the nine-entry ring of a combo box) is a string list of its entries in slot order followed
// by one line holding the ring's position (the 1-based slot of the newest entry).

#include "core/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace vrx {

struct THistory {
    std::vector<std::string> entries;   // slot order
    int position = 0;                   // slot of the newest entry, 0 when empty
};

std::string EncodeStringList(const std::vector<std::string>& lines);
// The lines of an encoded list. Text that is not an even run of hex digits gives an empty
// list. Lines end at CR LF, CR or LF.
std::vector<std::string> DecodeStringList(std::string_view hex);

// A history's lines: the entries, then the position as decimal text.
std::vector<std::string> HistoryLines(const THistory& history);
// The reverse: the last line is the position (0 when it is not a number, and then every line
// stays an entry; 0 also when it names no slot of the entries).
THistory HistoryFromLines(std::vector<std::string> lines);

std::vector<std::string> ReadStringList(const IniFile& ini, std::string_view section, std::string_view key);
void WriteStringList(IniFile& ini, std::string_view section, std::string_view key, const std::vector<std::string>& lines);
THistory ReadHistory(const IniFile& ini, std::string_view section, std::string_view key);
void WriteHistory(IniFile& ini, std::string_view section, std::string_view key, const THistory& history);

}  // namespace vrx
