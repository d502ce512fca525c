/*
 * Decides whether a stream of bytes holds the searched terms. ContentMatcher folds patterns with
 * identical bytes into one literal and remembers which patterns own it; ContentScanner slides a
 * window over the data, and its Sink turns each literal found into marks per pattern and counts
 * per encoding. Those marks belong to one file at a time, so begin() must run before the first
 * feed() of each new input, while containsTerms() calls it itself.
 */
#include "finder/ContentMatcher.h"

#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace vrx::finder {

namespace {

// Fills owners in step with the returned literals, so both share one index. The key holds both
// case forms and the spans, since equal bytes with other spans match differently. The single term
// "abc" gives patterns 0 to 3, but 0 (code page) and 2 (UTF-8) share literal 0, whose owners are
// {0, 2}.
std::vector<LiteralForms> distinctLiterals(const ContentTerms& terms,
                                           std::vector<std::vector<std::uint32_t>>& owners)
{
    std::vector<LiteralForms> literals;
    std::map<std::tuple<std::string, std::string, std::string>, std::uint32_t> index;
    for (std::uint32_t p = 0; p < terms.patterns.size(); ++p) {
        const TTermPattern& pattern = terms.patterns[p];
        // A pattern without bytes gets no literal and so is never marked; with allWords its
        // encoding can then never be complete.
        if (pattern.length <= 0) continue;
        std::string spans;
        for (const os::CaseSpan& span : pattern.spans)
            spans += std::to_string(span.offset) + ':' + std::to_string(span.length) + ';';
        auto key = std::make_tuple(pattern.lower.substr(0, static_cast<size_t>(pattern.length)),
                                   pattern.upper.substr(0, static_cast<size_t>(pattern.length)), spans);
        auto [it, added] = index.emplace(key, static_cast<std::uint32_t>(literals.size()));
        if (added) {
            literals.push_back({std::get<0>(key), std::get<1>(key), pattern.spans});
            owners.emplace_back();
        }
        owners[it->second].push_back(p);
    }
    return literals;
}

}  // namespace

ContentMatcher::ContentMatcher(const ContentTerms& terms, bool allWords)
    : search_(distinctLiterals(terms, owners_)),
      patternCount_(terms.patternCount()),
      encodingCount_(terms.encodingCount),
      allWords_(allWords)
{
    encodingOf_.reserve(terms.patterns.size());
    for (const TTermPattern& p : terms.patterns) encodingOf_.push_back(p.encoding);
}

class ContentScanner::Sink final : public MultiLiteralSearch::FoundSink {
public:
    explicit Sink(ContentScanner& scanner) : s_(scanner) {}
    // Returns true once the file passes: at the first literal without allWords, else when one
    // encoding has all its terms.
    bool found(std::uint32_t literal) override
    {
        const ContentMatcher& m = s_.matcher_;
        for (std::uint32_t p : m.owners_[literal]) {
            // The carried bytes are searched twice, so a pattern may be reported again; counting
            // it twice would spoil the test below.
            if (s_.found_[p]) continue;
            s_.found_[p] = 1;
            ++s_.counters_[m.encodingOf_[p]];
        }
        if (!m.allWords_) return s_.passed_ = true;
        // Each term has one pattern per encoding, so 3 terms in 4 encodings make 12 patterns, and
        // an encoding is complete at 3 because 3 * 4 == 12. Two terms found in UTF-8 and the third
        // only in UTF-16 do not pass.
        for (std::int32_t count : s_.counters_)
            if (count * m.encodingCount_ == m.patternCount_) return s_.passed_ = true;
        return false;
    }

private:
    ContentScanner& s_;
};

// The carry is one byte shorter than the longest literal, which is the most of an occurrence that
// can lie before a block boundary. New blocks are loaded at carryRoom_, with the carry ending
// right in front of them.
ContentScanner::ContentScanner(const ContentMatcher& matcher)
    : matcher_(matcher),
      carryRoom_(matcher.search_.maxLength() > 0 ? matcher.search_.maxLength() - 1 : 0),
      found_(static_cast<size_t>(matcher.patternCount_), 0)
{
    buffer_.resize(carryRoom_ + kContentBlockSize);
}

void ContentScanner::begin()
{
    carry_ = 0;
    std::fill(found_.begin(), found_.end(), 0);
    std::fill(std::begin(counters_), std::end(counters_), 0);
    wanted_.clear();
    for (std::uint32_t l = 0; l < matcher_.search_.literalCount(); ++l) wanted_.push_back(l);
    passed_ = false;
}

bool ContentScanner::scanWindow(size_t size)
{
    // The window is the carried tail of the previous block and the new block, so an
    // occurrence across the boundary is seen whole; one found again is harmless.
    const unsigned char* start = buffer_.data() + carryRoom_ - carry_;
    Sink sink(*this);
    matcher_.search_.search(start, carry_ + size, wanted_, sink);
    // Only after the search, as this changes carry_ and overwrites the start of the window.
    keepCarry(size);
    return passed_;
}

// Moves the window's last bytes up against the place of the next block. With carryRoom_ 9, carry_
// 9 and a block of 4, the last 9 of 13 bytes go from offset 4 to offset 0; the ranges overlap,
// hence memmove. If less than carryRoom_ has been seen, all of it is kept.
void ContentScanner::keepCarry(size_t size)
{
    const size_t total = carry_ + size;
    const size_t keep = std::min(carryRoom_, total);
    const unsigned char* windowEnd = buffer_.data() + carryRoom_ + size;
    std::memmove(buffer_.data() + carryRoom_ - keep, windowEnd - keep, keep);
    carry_ = keep;
}

// Cuts input of any size to the buffer: 600000 bytes are scanned as 262144, 262144 and 75712. Once
// the file has passed, the remaining bytes are not looked at.
bool ContentScanner::feed(const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && !passed_ && !wanted_.empty()) {
        const size_t n = std::min(size, kContentBlockSize);
        std::memcpy(buffer_.data() + carryRoom_, bytes, n);
        scanWindow(n);
        bytes += n;
        size -= n;
    }
    return passed_;
}

bool ContentScanner::containsTerms(const std::string& path, const std::atomic<bool>* stop)
{
    if (!matcher_.hasTerms()) return false;
    // Non-blocking, so a FIFO met on the way cannot hang the search.
    os::FileHandle file(os::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return false;
    struct stat st {};
    if (os::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    begin();
    // The size is only a hint for the end (the file may grow meanwhile): a short read that
    // reaches it ends the file without one more read that would return nothing.
    const std::uint64_t expected = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t total = 0;
    bool atEnd = false;
    while (!atEnd && !wanted_.empty()) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
        unsigned char* block = buffer_.data() + carryRoom_;
        size_t filled = 0;
        while (filled < kContentBlockSize) {
            const ssize_t n = os::read(file.get(), block + filled, kContentBlockSize - filled);
            if (n < 0) return false;
            if (n == 0) {
                atEnd = true;
                break;
            }
            filled += static_cast<size_t>(n);
            total += static_cast<std::uint64_t>(n);
            // A file of 300000 bytes ends here in its second block, after 37856 bytes. When the
            // size is an exact multiple of the block, the last block is full and the end is found
            // by a read that returns 0.
            if (total >= expected && filled < kContentBlockSize) {
                atEnd = true;
                break;
            }
        }
        if (filled > 0 && scanWindow(filled)) return true;
    }
    return passed_;
}

}  // namespace vrx::finder
