#pragma once
// The lines of a found file that hold a match, for `vrx find --text --lines`: path:line:text
// as grep -n writes them, or one JSON object per line.

#include "finder/ContentTerms.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace vrx::cli {

// Whether one line (without its line break) holds a match.
using TLineTest = std::function<bool(std::string_view line)>;

// A line holds the search text as the Finder looks for it in 8-bit and UTF-8 text (with the
// words of --or/--and, any one of them).
TLineTest TermsLineTest(const finder::ContentTerms& terms);

// Writes each passing line of the file to out; the number of lines written, or -1 (errno set)
// when the file cannot be read.
long PrintMatchingLines(const std::string& path, const TLineTest& test, bool json, std::FILE* out);

}  // namespace vrx::cli
