#pragma once
// The plain matcher the fast one must agree with: one base cursor per pattern, an extra cursor
// started at every byte where a base cursor is under way, every cursor stepping byte by byte
// against the two forms of its pattern. Ignoring case, each character of a pattern is taken
// whole in one form: a cursor keeps which forms its current character can still be.

#include "finder/ContentTerms.h"
#include "support/Utf8Reference.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vrx::finder::test {

class CursorMatcher {
public:
    CursorMatcher(const ContentTerms& terms, bool allWords) : terms_(terms), allWords_(allWords)
    {
        found_.assign(terms.patterns.size(), false);
        for (const TTermPattern& p : terms.patterns) starts_.push_back(characterStarts(p));
        for (std::uint32_t p = 0; p < terms.patterns.size(); ++p) cursors_.push_back({p, 0, true});
    }

    // Feeds the next block; true as soon as the file passes.
    bool feed(std::string_view block)
    {
        for (const char c : block) {
            if (result_) return true;
            step(static_cast<unsigned char>(c));
        }
        return result_;
    }

    bool result() const { return result_; }

private:
    struct Cursor {
        std::uint32_t pattern;
        std::int32_t count;
        bool base;
        int forms = 3;   // 1: the small form is still possible, 2: the capital form
    };

    // Where the characters of a pattern begin: UTF-8 by its lead bytes, UTF-16 (either byte
    // order) by units with a surrogate pair as one character, the 8-bit code page byte by byte.
    static std::vector<bool> characterStarts(const TTermPattern& p)
    {
        if (p.encoding == kEncodingUtf8) return vrx::test::utf8CharStarts(p.lower);
        std::vector<bool> starts(p.lower.size() + 1, true);
        if (p.encoding == kEncodingUtf16 || p.encoding == kEncodingUtf16BE)
            for (size_t k = 0; k < p.lower.size(); ++k) {
                const bool secondByte = k % 2 == 1;
                const size_t high = p.encoding == kEncodingUtf16BE ? k : k + 1;   // the unit's high byte
                const bool lowSurrogate = !secondByte && (static_cast<unsigned char>(p.lower[high]) & 0xFC) == 0xDC;
                starts[k] = !secondByte && !lowSurrogate;
            }
        return starts;
    }

    void step(unsigned char byte)
    {
        const size_t existing = cursors_.size();
        for (size_t i = 0; i < existing; ++i)
            if (cursors_[i].base && cursors_[i].count > 0) cursors_.push_back({cursors_[i].pattern, 0, false, 3});
        bool someFound = false;
        std::vector<Cursor> kept;
        for (Cursor c : cursors_) {
            const TTermPattern& p = terms_.patterns[c.pattern];
            bool match = false;
            if (p.length > 0) {
                const auto at = static_cast<size_t>(c.count);
                if (starts_[c.pattern][at]) c.forms = terms_.ignoreCase ? 3 : 1;
                int forms = 0;
                if ((c.forms & 1) && byte == static_cast<unsigned char>(p.lower[at])) forms |= 1;
                if ((c.forms & 2) && byte == static_cast<unsigned char>(p.upper[at])) forms |= 2;
                c.forms = forms;
                match = forms != 0;
            }
            if (match && ++c.count == p.length) {
                if (!found_[c.pattern]) {
                    found_[c.pattern] = true;
                    ++counters_[p.encoding];
                }
                someFound = true;
                match = false;   // done: an extra goes, a base starts over
            }
            if (match) {
                kept.push_back(c);
            } else if (c.base) {
                c.count = 0;
                kept.push_back(c);
            }
        }
        cursors_ = std::move(kept);
        if (!someFound) return;
        if (!allWords_) {
            result_ = true;
            return;
        }
        for (std::int32_t count : counters_)
            if (count * terms_.encodingCount == terms_.patternCount()) result_ = true;
    }

    const ContentTerms& terms_;
    bool allWords_;
    std::vector<Cursor> cursors_;
    std::vector<bool> found_;
    std::vector<std::vector<bool>> starts_;   // per pattern
    std::int32_t counters_[kEncodingCount] = {};
    bool result_ = false;
};

}  // namespace vrx::finder::test
