#pragma once
// Texts for display: sizes, letter case of names and paths, name and extension parts.
// All are pure functions of their arguments and safe on any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx {

// The size in decimal, digits grouped by three with one space: "1 234 567", "-1 234".
// With size 0 the value high * 2^32 + low is written instead (callers holding the two halves
// of a file size pass them and 0). Formatting is local: no process-wide number format is
// touched, and "." stays the decimal separator everywhere else.
std::string FormatFileSize(std::uint32_t high, std::uint32_t low, std::int64_t size);
inline std::string FormatFileSize(std::int64_t size) { return FormatFileSize(0, 0, size); }

// Every character in small letters except the one right after a "/", which becomes a capital:
// "/HOME/MY FILES" gives "/Home/My files", "DOCS/A" gives "docs/A".
std::string ProperPathCase(std::string_view path);

// A name holding any of 'a'..'z' is kept; otherwise its first character becomes a capital and
// the rest small letters: "README.TXT" gives "Readme.txt".
std::string NormalizeNameCase(std::string_view name);

// The text before / after the last "." of the whole string (callers pass bare names).
std::string NameWithoutExt(std::string_view s);
std::string ExtWithoutDot(std::string_view s);

}  // namespace vrx
