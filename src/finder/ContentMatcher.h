#pragma once
// The content test of one file: does it hold a term in one of its encodings (phrase, OR), or
// every term in one encoding (AND)? ContentMatcher is compiled once per search and shared;
// each thread scans through its own ContentScanner, which keeps the read buffer and the marks
// of the file being scanned.

#include "finder/ContentTerms.h"
#include "finder/MultiLiteralSearch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

inline constexpr size_t kContentBlockSize = 262144;

class ContentMatcher {
public:
    ContentMatcher(const ContentTerms& terms, bool allWords);

    bool hasTerms() const { return patternCount_ > 0; }
    bool allWords() const { return allWords_; }

private:
    friend class ContentScanner;

    // For each distinct literal, the patterns that have exactly its bytes (an ASCII term is
    // the same in the code page and in UTF-8). Filled while search_ is built, so it comes first.
    std::vector<std::vector<std::uint32_t>> owners_;
    MultiLiteralSearch search_;
    std::vector<std::int32_t> encodingOf_;   // per pattern
    std::int32_t patternCount_ = 0;
    std::int32_t encodingCount_ = kEncodingCount;
    bool allWords_ = false;
};

class ContentScanner {
public:
    explicit ContentScanner(const ContentMatcher& matcher);

    // Reads the file in blocks and tells whether it passes. False for anything but a regular
    // file, a file that cannot be opened or read, an empty file, and when `stop` is set
    // (tested before each block).
    bool containsTerms(const std::string& path, const std::atomic<bool>* stop = nullptr);

    // The same test on bytes in memory, given block by block as a file would be read.
    void begin();
    bool feed(const void* data, size_t size);   // true as soon as the file passes
    bool passed() const { return passed_; }

private:
    class Sink;
    bool scanWindow(size_t size);
    void keepCarry(size_t size);

    const ContentMatcher& matcher_;
    std::vector<unsigned char> buffer_;   // carry room, then one block
    size_t carryRoom_ = 0;
    size_t carry_ = 0;
    std::vector<char> found_;             // per pattern
    std::int32_t counters_[kEncodingCount] = {};
    std::vector<std::uint32_t> wanted_;   // distinct literals not yet found
    bool passed_ = false;
};

}  // namespace vrx::finder
