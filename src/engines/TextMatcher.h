#pragma once
// The streaming matcher of the plain-text engine. The result is defined by a byte-by-byte
// candidate matcher (every byte may start a match, the first candidate to complete wins, the
// search resumes after it); this one reaches the same result by jumping (with memchr, or with
// a vector test of two bytes at once) to where a match can be, then checking the whole find
// text there. Input comes in pieces
// that are kept in one window together with the few bytes of the previous piece that could
// still begin a match, so memory is fixed whatever the file size.

#include "engines/BytePairScan.h"
#include "engines/OutputSink.h"
#include "platform/CaseMapping.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::engines {

inline constexpr size_t kPieceSize = 262144;

// Modes of the Replacer (and of the engine's operations).
inline constexpr int kModeReplace = 1;
inline constexpr int kModeDelete = 2;
inline constexpr int kModeInsertToHead = 4;
inline constexpr int kModeInsertAfter = 8;
inline constexpr int kModeInsertBefore = 16;
inline constexpr int kModeInsertBetween = 32;
inline constexpr int kModeInsertToFoot = 64;
inline constexpr int kModeJustFind = 128;

struct TMatchRules {
    std::string Find;      // in small letters when the search ignores case
    std::string Upper;     // the capital form, as long as Find (equal to Find when case matters)
    std::string Replace;
    int Mode = kModeReplace;   // 1, 2, 8, 16, 32 or 128
    bool WholeWord = false;
    // Insert between: the find text is the first part (this many bytes) followed by the ending.
    std::int32_t FirstPartLen = 0;
};

class TTextMatcher {
public:
    // Throws std::invalid_argument for an empty find text, a mode without matching, or an
    // insert-between first part outside 1..FindLen.
    TTextMatcher(TMatchRules rules, TOutputSink& out, size_t pieceSize = kPieceSize);

    size_t pieceSize() const { return pieceSize_; }
    // Room for the next piece (pieceSize() bytes).
    char* pieceBuffer() { return window_.data() + carry_; }
    // Handles the n bytes just put into pieceBuffer(); last: they end the input. False when
    // the output failed.
    bool process(size_t n, bool last);
    std::int64_t count() const { return count_; }

private:
    struct ByteCursor {
        const unsigned char* from = nullptr;
        const unsigned char* end = nullptr;
        const unsigned char* hit = nullptr;
    };
    struct Pattern {
        const unsigned char* lo = nullptr;
        const unsigned char* up = nullptr;
        size_t length = 0;
        bool caseless = false;
        std::vector<os::CaseSpan> spans;   // characters that must match in one form whole
        size_t key = 0;          // the offset whose byte is looked for with memchr
        // Texts of two bytes or more: the two rarest bytes, looked for together instead.
        TBytePair pair;
        bool usePair = false;
        // Where the key byte's two forms were last found in the current window; one pair per
        // pattern, so switching between the first part and the ending loses nothing.
        ByteCursor loCursor, upCursor;
    };

    static Pattern makePattern(const std::string& lo, const std::string& up, size_t offset, size_t length);
    size_t scan(Pattern& p, size_t from, size_t limit, size_t windowLength, bool last, bool needPrev,
                bool needEnd);
    bool verify(const Pattern& p, size_t s, size_t windowLength, bool last, bool needPrev, bool needEnd) const;
    bool prevDelim(size_t position) const;
    // Gives the window's bytes [from, to) unchanged.
    bool emit(size_t from, size_t to);
    bool put(const char* data, size_t size);

    TMatchRules rules_;
    TOutputSink& out_;
    size_t pieceSize_;
    std::vector<char> window_;
    size_t carry_ = 0;
    std::int64_t windowOffset_ = 0;   // input position of the window's first byte
    Pattern whole_, first_, ending_;

    // Per-piece scanning state.
    size_t forced_ = 0;          // a position whose previous byte counts as a delimiter
    bool forcedSet_ = false;

    bool startPrevDelim_ = true;  // the start of the input is a word boundary
    bool betweenOpen_ = false;    // insert between: a first part was seen, the ending is sought
    std::int64_t insertAt_ = 0;   // insert between: output position just after that first part
    std::int64_t count_ = 0;
    bool ok_ = true;
};

}  // namespace vrx::engines
