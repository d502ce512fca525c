#pragma once
// Regular expressions for the Replacer and the Finder: PCRE2 with its JIT, on UTF-8 text in
// which bytes that are not UTF-8 are kept and match nothing. Ignoring case maps characters, not
// bytes. ^ and $ match at the start and end of every line. Whole words: the match is neither
// preceded nor followed by a letter, digit or "_".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::engines {

// Why a pattern or a replace text cannot be used: PCRE2's message and where in the text.
struct TRegexError {
    std::string Message;
    std::size_t Offset = 0;
};

class TRegex {
public:
    // Nullptr with the error when the pattern does not compile.
    static std::unique_ptr<TRegex> Compile(std::string_view pattern, bool caseSensitive, bool wholeWord,
                                           TRegexError& error);
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    // How many bytes before a match start the pattern may look at (lookbehinds, \b).
    std::size_t LookbehindBytes() const { return lookbehindBytes_; }
    std::uint32_t CaptureCount() const { return captureCount_; }
    // The number of the group called name, or -1.
    int GroupNumber(std::string_view name) const;
    bool UsesJit() const { return jit_; }
    // Whether text (a whole subject: ^ and $ at its ends) holds a match.
    bool Matches(std::string_view text) const;

    // The PCRE2 code (pcre2_code_8*), for the matcher.
    void* Code() const { return code_; }

private:
    TRegex() = default;
    void* code_ = nullptr;
    std::size_t lookbehindBytes_ = 0;
    std::uint32_t captureCount_ = 0;
    bool jit_ = false;
};

// A replace text with references to the match: $0 the whole match, $1 ... the groups (all the
// digits that follow), ${12} or ${name} by number or name, $$ a dollar sign. Any other "$" is
// an error, so a typing slip is not written into files. A group that took no part is empty.
class TRegexReplacement {
public:
    // Appends the parts of text; false with the error (the offset in text) for a malformed
    // reference or an unknown group.
    bool Parse(std::string_view text, const TRegex& regex, TRegexError& error);
    void AppendLiteral(std::string_view text);
    void AppendGroup(std::uint32_t group);
    // The replacement of one match: ovector holds start and end of each group in subject.
    void Expand(const char* subject, const std::size_t* ovector, std::uint32_t pairs, std::string& out) const;

private:
    struct Part {
        std::string literal;
        std::int64_t group = -1;   // -1: the literal
    };
    std::vector<Part> parts_;
};

}  // namespace vrx::engines
