#pragma once
// The content terms of a search compiled into byte patterns, four per term: the term in the
// 8-bit code page, in UTF-16 little-endian, in UTF-8 and in UTF-16 big-endian. Each pattern
// holds a small and a capital form of equal length; a byte of a file matches position i when
// it equals either form's byte i and each character is wholly in one of the two forms, so case
// is ignored character by character within each encoding.

#include "platform/CaseMapping.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::finder {

inline constexpr std::int32_t kEncodingCodePage = 0;
inline constexpr std::int32_t kEncodingUtf16 = 1;
inline constexpr std::int32_t kEncodingUtf8 = 2;
inline constexpr std::int32_t kEncodingUtf16BE = 3;
inline constexpr std::int32_t kEncodingCount = 4;

struct TTermPattern {
    // Byte length of one form; 0 when the term cannot be written in this encoding (a letter
    // the code page lacks), and then the pattern never matches.
    std::int32_t length = 0;
    std::int32_t encoding = kEncodingCodePage;
    std::string lower;
    std::string upper;
    // Characters whose two forms differ in more than one byte: each must be met whole in
    // one form (a mix of the forms' bytes is another character).
    std::vector<os::CaseSpan> spans;
};

struct ContentTerms {
    bool ignoreCase = true;
    std::int32_t encodingCount = kEncodingCount;
    std::int32_t termCount = 0;
    std::vector<TTermPattern> patterns;   // term by term, encodings 0 .. kEncodingCount - 1

    bool hasTerms() const { return !patterns.empty(); }
    std::int32_t patternCount() const { return static_cast<std::int32_t>(patterns.size()); }
};

// The terms of a typed text: the whole text with Phrase, else every run of non-blanks.
std::vector<std::string> splitContentTerms(std::string_view text, bool phrase);

// Compiles the patterns; no terms (an empty text, or blanks only without Phrase) gives none,
// and then every file passes. codePage names the 8-bit code page for iconv.
ContentTerms compileContentTerms(std::string_view text, bool caseSensitive, bool phrase,
                                 const std::string& codePage = os::kDefaultAnsiCodePage);

// One term in one encoding; `lower` and `upper` are the case-mapped UTF-8 forms of `term`
// (all three equal when case matters).
TTermPattern makeTermPattern(std::string_view term, std::string_view lower, std::string_view upper,
                             std::int32_t encoding, const std::string& codePage);

}  // namespace vrx::finder
