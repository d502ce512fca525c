/*
 * Finds a byte text in input that arrives in pieces and sends the result, edited by mode, to an
 * output. The caller fills pieceBuffer() and calls process() in turn, with last set on the final
 * piece. process() asks scan() for the next start, scan() jumps to candidates and has verify()
 * check them, and emit() and put() pass on source bytes and new text. Bytes too few to decide are
 * carried in the window, and the word boundary and an open first part are remembered between
 * calls. Once the output fails, ok_ stays false and nothing more is written.
 */
#include "engines/TextMatcher.h"

#include "engines/WordDelimiters.h"

#include <cstring>
#include <stdexcept>

namespace vrx::engines {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// How often a byte turns up in ordinary text (higher: more often). The matcher looks for the
// find text's rarest byte, so it stops as seldom as possible.
int byteRank(unsigned char c)
{
    static constexpr char kCommonSmall[] = "etaoinshrdlcumwfgypbvkjxqz";
    static constexpr char kCommonCapital[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
    if (c == ' ') return 250;
    // strchr also finds the list's closing zero, so a zero byte has to be ruled out by hand. Each
    // step down the list costs 6, from 240 for e to 90 for z.
    if (const char* p = std::strchr(kCommonSmall, c); p != nullptr && c != 0) return 240 - static_cast<int>(p - kCommonSmall) * 6;
    if (c == '\n' || c == ',' || c == '.') return 150;
    if (c >= '0' && c <= '9') return 100;
    if (const char* p = std::strchr(kCommonCapital, c); p != nullptr && c != 0) return 110 - static_cast<int>(p - kCommonCapital) * 3;
    if (c == '\r' || c == '\t') return 90;
    if (c >= 0x80) return 60;
    if (c > ' ' && c < 0x7F) return 50;
    return 10;
}

bool isDelim(unsigned char c) { return kWordDelimiters[c]; }

}  // namespace

// The pattern points into lo and up, so both must stay unchanged while it is used; the constructor
// settles rules_.Upper before it builds any pattern.
TTextMatcher::Pattern TTextMatcher::makePattern(const std::string& lo, const std::string& up, size_t offset,
                                                size_t length)
{
    Pattern p;
    p.lo = reinterpret_cast<const unsigned char*>(lo.data()) + offset;
    p.up = reinterpret_cast<const unsigned char*>(up.data()) + offset;
    p.length = length;
    p.caseless = std::memcmp(p.lo, p.up, length) != 0;
    if (p.caseless)
        p.spans = os::mixableCaseSpans(std::string_view(lo).substr(offset, length),
                                       std::string_view(up).substr(offset, length));
    int best = 1 << 30;
    int nextBest = 1 << 30;
    size_t nextKey = 0;
    for (size_t i = 0; i < length; ++i) {
        int cost = byteRank(p.lo[i]);
        // A byte with two forms stops the search at either of them, so both ranks count: h alone
        // costs 198, h or H costs 198 + 89 = 287.
        if (p.up[i] != p.lo[i]) cost += byteRank(p.up[i]);
        // On a tie the earlier byte stays. The old best moves to second place, so from two bytes
        // up the two offsets differ. For "the" with case respected the costs are 234, 198 and 240:
        // h becomes the key and t the second.
        if (cost < best) {
            nextBest = best;
            nextKey = p.key;
            best = cost;
            p.key = i;
        } else if (cost < nextBest) {
            nextBest = cost;
            nextKey = i;
        }
    }
    if (length >= 2) {
        p.usePair = true;
        p.pair.first = p.key;
        p.pair.second = nextKey;
        p.pair.firstLo = p.lo[p.key];
        p.pair.firstUp = p.up[p.key];
        p.pair.secondLo = p.lo[nextKey];
        p.pair.secondUp = p.up[nextKey];
    }
    return p;
}

TTextMatcher::TTextMatcher(TMatchRules rules, TOutputSink& out, size_t pieceSize)
    : rules_(std::move(rules)), out_(out), pieceSize_(pieceSize == 0 ? kPieceSize : pieceSize)
{
    const int mode = rules_.Mode;
    if (mode != kModeReplace && mode != kModeDelete && mode != kModeInsertAfter && mode != kModeInsertBefore &&
        mode != kModeInsertBetween && mode != kModeJustFind)
        throw std::invalid_argument("the matcher has no mode " + std::to_string(mode));
    if (rules_.Find.empty()) throw std::invalid_argument("empty find text");
    if (rules_.Upper.size() != rules_.Find.size()) rules_.Upper = rules_.Find;
    const size_t length = rules_.Find.size();
    if (mode == kModeInsertBetween &&
        (rules_.FirstPartLen < 1 || static_cast<size_t>(rules_.FirstPartLen) > length))
        throw std::invalid_argument("insert between needs a first part within the find text");
    // Without an ending there is no gap to fill: the text goes right after the first part,
    // under the same whole-word rule as any other match.
    if (mode == kModeInsertBetween && static_cast<size_t>(rules_.FirstPartLen) == length)
        rules_.Mode = kModeInsertAfter;
    whole_ = makePattern(rules_.Find, rules_.Upper, 0, length);
    // Tests rules_.Mode and not the local mode, which still says insert-between when the ending
    // was empty and the rule became insert-after. So ending_ is never built empty.
    if (rules_.Mode == kModeInsertBetween) {
        const size_t firstLength = static_cast<size_t>(rules_.FirstPartLen);
        first_ = makePattern(rules_.Find, rules_.Upper, 0, firstLength);
        ending_ = makePattern(rules_.Find, rules_.Upper, firstLength, length - firstLength);
    }
    // Room for one piece and the bytes of the one before that may still begin a match.
    window_.resize(pieceSize_ + length + 1);
}

bool TTextMatcher::put(const char* data, size_t size)
{
    if (size > 0 && ok_) ok_ = out_.append(data, size);
    return ok_;
}

bool TTextMatcher::emit(size_t from, size_t to)
{
    if (to > from && ok_)
        ok_ = out_.appendSource(window_.data() + from, to - from, windowOffset_ + static_cast<std::int64_t>(from));
    return ok_;
}

bool TTextMatcher::prevDelim(size_t position) const
{
    // After a match the search resumes as if at a word start. With "-a" sought as a whole word in
    // "-a-a", the second start follows an "a", which is no delimiter; only the forced position
    // lets it match.
    if (forcedSet_ && position == forced_) return true;
    if (position == 0) return startPrevDelim_;
    return isDelim(static_cast<unsigned char>(window_[position - 1]));
}

bool TTextMatcher::verify(const Pattern& p, size_t s, size_t windowLength, bool last, bool needPrev,
                          bool needEnd) const
{
    const auto* x = reinterpret_cast<const unsigned char*>(window_.data()) + s;
    if (p.caseless) {
        // Taken byte by byte, a mix of both forms can spell a third character: in UTF-8, ÿ is C3
        // BF and Ÿ is C5 B8, so C3 B8, which is ø, would pass this loop. The span check is there
        // to turn down such mixes.
        for (size_t i = 0; i < p.length; ++i)
            if (x[i] != p.lo[i] && x[i] != p.up[i]) return false;
        if (!p.spans.empty() &&
            !os::spansInOneForm(x, reinterpret_cast<const char*>(p.lo), reinterpret_cast<const char*>(p.up), p.spans))
            return false;
    } else if (std::memcmp(x, p.lo, p.length) != 0) {
        return false;
    }
    if (needPrev && !prevDelim(s)) return false;
    if (needEnd) {
        // The byte after a whole word must end it; the end of the input does too.
        if (s + p.length == windowLength) return last;
        return isDelim(x[p.length]);
    }
    return true;
}

// The first s in [from, limit) where the pattern matches, or kNone. Every s below limit has
// all the bytes it needs inside the window.
size_t TTextMatcher::scan(Pattern& p, size_t from, size_t limit, size_t windowLength, bool last,
                          bool needPrev, bool needEnd)
{
    const auto* base = reinterpret_cast<const unsigned char*>(window_.data());
    // The first occurrence of a byte in [from, end), remembered so that a byte that is rare in
    // this piece is not searched for again on every stop the other case form makes.
    auto next = [](ByteCursor& c, unsigned char byte, const unsigned char* from, const unsigned char* end) {
        // A remembered hit serves while it is not behind from, a remembered miss while end stays
        // within the range searched. After a search from 10 that hit at 50, one from 30 reuses the
        // hit and one from 51 calls memchr again.
        if (c.from != nullptr && from >= c.from && (c.hit != nullptr ? c.hit >= from : end <= c.end))
            return (c.hit != nullptr && c.hit < end) ? c.hit : static_cast<const unsigned char*>(nullptr);
        c.from = from;
        c.end = end;
        c.hit = static_cast<const unsigned char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
        return c.hit;
    };
    size_t s = from;
    if (p.usePair) {
        while (s < limit) {
            s = NextBytePair(base, s, limit, p.pair);
            if (s >= limit) return kNone;
            if (verify(p, s, windowLength, last, needPrev, needEnd)) return s;
            ++s;
        }
        return kNone;
    }
    const unsigned char lo = p.lo[p.key];
    const unsigned char up = p.up[p.key];
    while (s < limit) {
        const unsigned char* searchFrom = base + s + p.key;
        const unsigned char* searchEnd = base + limit + p.key;
        const unsigned char* hit = next(p.loCursor, lo, searchFrom, searchEnd);
        if (up != lo) {
            const unsigned char* other = next(p.upCursor, up, searchFrom, searchEnd);
            if (other != nullptr && (hit == nullptr || other < hit)) hit = other;
        }
        if (hit == nullptr) return kNone;
        s = static_cast<size_t>(hit - base) - p.key;
        if (verify(p, s, windowLength, last, needPrev, needEnd)) return s;
        ++s;
    }
    return kNone;
}

bool TTextMatcher::process(size_t n, bool last)
{
    const size_t w = carry_ + n;
    const bool wholeWord = rules_.WholeWord;
    const int mode = rules_.Mode;
    // The cursors hold addresses into the window, whose bytes have changed since the last call, so
    // what they remember is void.
    for (Pattern* p : {&whole_, &first_, &ending_}) p->loCursor = p->upCursor = ByteCursor{};
    forcedSet_ = false;
    size_t cur = 0;
    size_t keep = w;

    // Gives the end of the starts that can be decided now. With 10 bytes in the window and a whole
    // word of 3 sought, need is 4 and limit 7: start 6 still sees its following byte at 9, and the
    // last 3 bytes are carried. On the last piece need is 3 and limit 8.
    auto limitFor = [&](size_t length, bool needEnd) -> size_t {
        // Starts from here on cannot be decided before the next piece arrives.
        const size_t need = length + ((needEnd && !last) ? 1 : 0);
        if (w < need) return cur;
        const size_t limit = w - need + 1;
        return limit < cur ? cur : limit;
    };
    auto resumeAt = [&](size_t position) {
        cur = position;
        forcedSet_ = wholeWord;
        forced_ = position;
    };

    while (ok_) {
        if (mode != kModeInsertBetween) {
            const size_t limit = limitFor(whole_.length, wholeWord);
            const size_t s = scan(whole_, cur, limit, w, last, wholeWord, wholeWord);
            if (s == kNone) {
                keep = last ? w : limit;
                emit(cur, keep);
                break;
            }
            emit(cur, s);
            switch (mode) {
            case kModeInsertAfter: emit(s, s + whole_.length); put(rules_.Replace.data(), rules_.Replace.size()); break;
            case kModeInsertBefore: put(rules_.Replace.data(), rules_.Replace.size()); emit(s, s + whole_.length); break;
            case kModeJustFind: break;
            default: put(rules_.Replace.data(), rules_.Replace.size()); break;
            }
            ++count_;
            resumeAt(s + whole_.length);
            continue;
        }

        if (!betweenOpen_) {
            const size_t limit = limitFor(first_.length, false);
            const size_t p = scan(first_, cur, limit, w, last, wholeWord, false);
            if (p == kNone) {
                keep = last ? w : limit;
                emit(cur, keep);
                break;
            }
            const size_t afterFirst = p + first_.length;
            // The first part is final and written at once. insertAt_ marks the output just after
            // it, and betweenOpen_ outlives the call, so the ending may come several pieces later.
            emit(cur, afterFirst);
            cur = afterFirst;
            forcedSet_ = false;
            betweenOpen_ = true;
            insertAt_ = out_.position();
            continue;
        }

        const size_t limit = limitFor(ending_.length, wholeWord);
        const size_t t = scan(ending_, cur, limit, w, last, false, wholeWord);
        if (t == kNone) {
            // Tentatively kept: a later ending moves the output back to the insertion point.
            keep = last ? w : limit;
            emit(cur, keep);
            break;
        }
        // Gap bytes from earlier pieces were written tentatively and are taken back here; those
        // found in this call were not written yet. With first part "a", ending "b" and new text
        // "X", "a12b" becomes "aXb".
        if (ok_) ok_ = out_.rewind(insertAt_);
        put(rules_.Replace.data(), rules_.Replace.size());
        emit(t, t + ending_.length);
        ++count_;
        betweenOpen_ = false;
        resumeAt(t + ending_.length);
    }
    if (!ok_) return false;

    // Carry the undecided tail to the front of the window for the next piece.
    startPrevDelim_ = prevDelim(keep);
    // The boundary has to be read before the move, which can overwrite the byte ahead of keep. The
    // carry is at most as long as the find text, so the window has room for it.
    carry_ = w - keep;
    windowOffset_ += static_cast<std::int64_t>(keep);
    if (carry_ > 0) std::memmove(window_.data(), window_.data() + keep, carry_);
    return true;
}

}  // namespace vrx::engines
