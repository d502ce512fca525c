/*
 * Compiles patterns with PCRE2 and turns replace texts into a list of literal and group parts. A
 * pattern is compiled first, because Parse() checks each reference against its group count and
 * names; Expand() then builds the text for one match from the parts and the match's offsets.
 * Problems in either text come back as a message with an offset.
 */
#include "engines/RegexPattern.h"

// Must stand before the include: it makes the plain pcre2_ names mean the 8-bit library, so
// lengths and offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>

namespace vrx::engines {

namespace {

std::string errorText(int code)
{
    // The message is cut off from the code number when PCRE2 has no text for it: a negative length
    // gives "error" and the number instead.
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer), length);
}

pcre2_code* compile(std::string_view pattern, bool caseSensitive, TRegexError& error)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    // ^ and $ at every line's start and end, as sed, grep and perl -pi users expect.
    const std::uint32_t options =
        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_MULTILINE | (caseSensitive ? 0u : PCRE2_CASELESS);
    // The pattern goes in with its length, so it need not end in a zero byte. It must itself be
    // valid UTF-8; the tolerance for invalid bytes covers only the searched text.
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code,
                                         &offset, nullptr);
    if (compiled == nullptr) {
        error.Message = errorText(code);
        error.Offset = offset;
    }
    return compiled;
}

}  // namespace

std::unique_ptr<TRegex> TRegex::Compile(std::string_view pattern, bool caseSensitive, bool wholeWord,
                                        TRegexError& error)
{
    // The pattern as typed first, so an error's offset is an offset in what the user typed.
    pcre2_code* code = compile(pattern, caseSensitive, error);
    if (code == nullptr) return nullptr;
    if (wholeWord) {
        pcre2_code_free(code);
        // The group keeps alternatives together: without it, cat|dog would check only the left
        // side of cat and the right side of dog. It does not capture, so $1 still means the user's
        // first group.
        const std::string word = "(?<!\\w)(?:" + std::string(pattern) + ")(?!\\w)";
        code = compile(word, caseSensitive, error);
        if (code == nullptr) return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on the object owns the
    // code and frees it.
    std::unique_ptr<TRegex> regex(new TRegex);
    regex->code_ = code;
    // A failed JIT compile is no error: the pattern still works through the interpreter, and jit_
    // records it.
    regex->jit_ = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
    std::uint32_t lookbehind = 0;
    // For (?<=abc)x PCRE2 reports 3 characters, which makes (3 + 1) * 4 = 16 bytes.
    pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
    // Characters to bytes (four at most each), and one character for \b even where PCRE2
    // does not count it.
    regex->lookbehindBytes_ = (static_cast<std::size_t>(lookbehind) + 1) * 4;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &regex->captureCount_);
    return regex;
}

TRegex::~TRegex() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

bool TRegex::Matches(std::string_view text) const
{
    auto* code = static_cast<pcre2_code*>(code_);
    // One pair is enough for a yes or no. With more groups than pairs a match returns 0, hence the
    // test for 0 or more below; no match and errors are negative.
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

int TRegex::GroupNumber(std::string_view name) const
{
    // PCRE2 wants a zero-ended name, which a string_view does not promise.
    const std::string zeroEnded(name);
    const int number = pcre2_substring_number_from_name(static_cast<pcre2_code*>(code_),
                                                        reinterpret_cast<PCRE2_SPTR>(zeroEnded.c_str()));
    return number < 0 ? -1 : number;
}

void TRegexReplacement::AppendLiteral(std::string_view text)
{
    if (text.empty()) return;
    // Neighbouring literals share one part; a new one starts only after a group.
    if (parts_.empty() || parts_.back().group >= 0) parts_.push_back({});
    parts_.back().literal.append(text);
}

void TRegexReplacement::AppendGroup(std::uint32_t group) { parts_.push_back({{}, group}); }

// Works from one "$" to the next. "a$1b$$" becomes the literal "a", group 1 and the literal "b$".
// Parts found before an error stay in the list.
bool TRegexReplacement::Parse(std::string_view text, const TRegex& regex, TRegexError& error)
{
    const auto fail = [&](std::size_t at, std::string message) {
        error.Message = std::move(message);
        error.Offset = at;
        return false;
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t dollar = text.find('$', i);
        AppendLiteral(text.substr(i, dollar == std::string_view::npos ? std::string_view::npos : dollar - i));
        if (dollar == std::string_view::npos) break;
        const std::size_t at = dollar + 1;
        if (at < text.size() && text[at] == '$') {
            AppendLiteral("$");
            i = at + 1;
            continue;
        }
        // All digits belong to the number: $12 is group 12, and group 1 followed by a 2 is written
        // ${1}2.
        std::string_view reference;
        std::size_t next = at;
        if (at < text.size() && isDigit(text[at])) {
            while (next < text.size() && isDigit(text[next])) ++next;
            reference = text.substr(at, next - at);
        } else if (at < text.size() && text[at] == '{') {
            // Refusing "${}" also keeps reference non-empty for the front() call below.
            const std::size_t close = text.find('}', at);
            if (close == std::string_view::npos || close == at + 1)
                return fail(dollar, "a \"${\" needs a group number or name and a \"}\"");
            reference = text.substr(at + 1, close - at - 1);
            next = close + 1;
        } else {
            return fail(dollar, "a \"$\" starts a group ($1, ${name}) or is written $$");
        }
        std::uint32_t group = 0;
        if (isDigit(reference.front())) {
            // A number too large for group sets problem, and "1a" leaves end short of the last
            // character; both are refused. 0 passes as the whole match.
            const auto [end, problem] = std::from_chars(reference.data(), reference.data() + reference.size(), group);
            if (problem != std::errc() || end != reference.data() + reference.size() || group > regex.CaptureCount())
                return fail(dollar, "there is no group " + std::string(reference));
        } else {
            const int number = regex.GroupNumber(reference);
            if (number < 0) return fail(dollar, "there is no group named " + std::string(reference));
            group = static_cast<std::uint32_t>(number);
        }
        AppendGroup(group);
        i = next;
    }
    return true;
}

void TRegexReplacement::Expand(const char* subject, const std::size_t* ovector, std::uint32_t pairs,
                               std::string& out) const
{
    for (const Part& part : parts_) {
        if (part.group < 0) {
            out += part.literal;
            continue;
        }
        const auto g = static_cast<std::uint32_t>(part.group);
        // A group beyond the pairs at hand, or one that took no part in the match, adds nothing.
        if (g >= pairs || ovector[2 * g] == PCRE2_UNSET) continue;
        // Group 2 matched from 5 to 9 has its offsets in ovector[4] and ovector[5] and adds 4
        // bytes.
        out.append(subject + ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]);
    }
}

}  // namespace vrx::engines
