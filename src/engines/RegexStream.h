#pragma once
// Matches a regular expression over input that comes in pieces, in fixed memory. PCRE2's hard
// partial matching tells when a match could go on past the piece in hand; the bytes from that
// match's start are kept for the next piece, up to a bound on how far one match may reach (a
// match that would need more fails the input with the reason), along with the few bytes before
// the next match that lookbehinds may look at. The rest goes to the output, unchanged or
// replaced, as it is decided.

#include "engines/OutputSink.h"
#include "engines/RegexPattern.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::engines {

inline constexpr std::size_t kDefaultRegexReach = 1u << 20;

class TRegexStream {
public:
    // replacement null: only count the matches (nothing is written; out may be null).
    // firstOnly: stop at the first match (a content test).
    TRegexStream(const TRegex& regex, const TRegexReplacement* replacement, TOutputSink* out,
                 std::size_t maxReach = kDefaultRegexReach, bool firstOnly = false);
    ~TRegexStream();
    TRegexStream(const TRegexStream&) = delete;
    TRegexStream& operator=(const TRegexStream&) = delete;

    // The next piece of the input; last: nothing follows. False once the input failed.
    bool Feed(const char* data, std::size_t size, bool last);
    // Whether a firstOnly stream has its match (no more input is needed then).
    bool Found() const { return found_; }
    std::int64_t Count() const { return count_; }
    const std::string& Reason() const { return reason_; }

private:
    bool scan(std::size_t usable, bool last);
    bool forward(std::size_t from, std::size_t to);
    bool fail(std::string reason);

    const TRegex& regex_;
    const TRegexReplacement* replacement_;
    TOutputSink* out_;
    std::size_t maxReach_;
    bool firstOnly_;
    void* matchData_ = nullptr;
    void* matchContext_ = nullptr;
    void* jitStack_ = nullptr;
    std::vector<char> buffer_;
    std::size_t length_ = 0;          // bytes in buffer_
    std::size_t position_ = 0;        // the first byte not yet given to the output
    std::int64_t bufferOffset_ = 0;   // where buffer_[0] is in the input
    std::size_t emptyAt_ = SIZE_MAX;  // a match here may not be empty (one just was)
    std::int64_t count_ = 0;
    bool found_ = false;
    bool failed_ = false;
    std::string replaced_;
    std::string reason_;
};

}  // namespace vrx::engines
