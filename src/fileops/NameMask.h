#pragma once
// New names from a target name mask: "*.*" keeps a name, "*.bak" changes the extension,
// "new.txt" names a single file, "x?*.*" replaces the first character.

#include <string>
#include <string_view>

namespace vrx::fileops {

std::string ApplyNameMask(std::string_view mask, std::string_view name);

// Whether a mask holds "*" or "?" (so it can name more than one file).
bool hasWildcards(std::string_view mask);

}  // namespace vrx::fileops
