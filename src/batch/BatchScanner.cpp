/*
 * Runs a compiled batch program over an input and writes the text with its replacements to an
 * output. The main loop keeps a window of input, skips bytes that can start nothing, and hands the
 * others to step, which advances the automaton, then the plain thread rows, then the repeating
 * candidates, all competing for one best match. The first byte at which a match is known settles
 * it; among matches known there the earliest start wins, then the earlier table row. After a
 * replacement all candidates are dropped and scanning resumes just behind the match. Starts are
 * absolute input offsets, so live threads carry over from one window to the next.
 */
#include "batch/BatchScanner.h"

#include <algorithm>
#include <cstring>

namespace vrx::batch {
namespace {

// Upper bound on the bytes scanned in one round of the main loop, and so on the distance between
// two looks at the stop flag while skipping.
constexpr std::size_t kStopPollBytes = 65536;
// Bytes after the one being stepped that must be at hand: the rest of a UTF-8 character.
constexpr std::size_t kLookahead = 3;

constexpr std::uint64_t bit(int k) { return std::uint64_t(1) << k; }
// The mask must not be zero, as the builtin's result is undefined then; the callers loop only
// while bits remain.
int lowest(std::uint64_t mask) { return __builtin_ctzll(mask); }

}  // namespace

// A piece size of zero is raised to one because refill must bring at least one new byte that may
// be stepped; otherwise the main loop would refill the same position forever.
BatchScanner::BatchScanner(const BatchProgram& program, std::size_t pieceSize)
    : program_(program), pieceSize_(pieceSize == 0 ? 1 : pieceSize),
      keep_(static_cast<std::size_t>(program.longestPattern()))
{
    wakes_.assign(256, 0);
    for (int c = 0; c < 256; ++c) wakes_[c] = program.wakes(static_cast<unsigned char>(c)) ? 1 : 0;
    slotOfRow_.assign(program.rows().size(), -1);
    std::size_t longest = 1;
    for (int row : program.threadRows()) {
        ThreadRow slot;
        slot.row = row;
        const RowProgram& r = program.rows()[row];
        if (!r.repeats()) {
            // Rows without a repetition share one array, each owning length + 1 cells. Offsets are
            // stored rather than pointers since the array moves as it grows: rows of lengths 3 and
            // 5 get offsets 0 and 4.
            slot.offset = threads_.size();
            threads_.resize(threads_.size() + r.length() + 1, -1);
        }
        longest = std::max(longest, static_cast<std::size_t>(r.length() + 1));
        slotOfRow_[row] = static_cast<int>(slots_.size());
        slots_.push_back(std::move(slot));
    }
    // One pair of work arrays serves every row, so they are sized for the longest one, including
    // its completion cell.
    next_.assign(longest, -1);
    scratch_.assign(longest, -1);
}

// Clears only the rows on the active lists, which keeps the cost of a match independent of the
// table size. A row that left the list on completing may still hold its completion cell, but its
// next step rewrites that cell before it is read.
void BatchScanner::resetCandidates()
{
    state_ = program_.automaton().root();
    for (int s : active_) {
        ThreadRow& slot = slots_[s];
        const int L = program_.rows()[slot.row].length();
        std::fill_n(threads_.begin() + static_cast<std::ptrdiff_t>(slot.offset), L + 1, -1);
        slot.liveMask = 0;
        slot.active = false;
    }
    active_.clear();
    for (int s : repeatActive_) {
        // The candidate objects stay allocated for reuse; the count alone says how many are valid.
        slots_[s].candidateCount = 0;
        slots_[s].active = false;
    }
    repeatActive_.clear();
}

// Checks a hit against the real input when the automaton's answer is not enough. Byte t is the
// last of the match, so length 4 at t = 9 starts at 6. Those bytes must still be in the window,
// which is why refill keeps as many bytes as the longest pattern before the position.
bool BatchScanner::verifyLiteral(int row, int length, std::int64_t t) const
{
    const RowProgram& r = program_.rows()[row];
    const std::int64_t start = t - length + 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(window_ + (start - windowStart_));
    for (int k = 0; k < length; ++k) {
        const PatternElement& e = r.elements[k];
        if (!e.bytes[bytes[k]]) return false;
        if (e.span > 0 && !e.spanMatches(bytes + k, static_cast<std::size_t>(length - k))) return false;
    }
    return true;
}

// A thread row whose literal beginning has just been found: a thread stands after it, as if it
// had taken those bytes. Returns whether that reaches a "B".
bool BatchScanner::startAfterPrefix(ThreadRow& slot, std::int64_t start)
{
    const RowProgram& row = program_.rows()[slot.row];
    const int L = row.length();
    const int k = row.prefixLength;
    std::fill_n(scratch_.begin(), L + 1, -1);
    scratch_[k] = start;
    // Position L cannot be reached here: a final run never passes on without a byte, so closing
    // alone never completes a row.
    closeThreads(row, k, L, scratch_.data());
    std::int64_t* cur = threads_.data() + slot.offset;
    bool reachedBreak = false;
    for (int j = k; j < L; ++j) {
        if (scratch_[j] < 0) continue;
        if (row.elements[j].kind == PatternElement::Kind::Break) reachedBreak = true;
        // The row may already have a thread at this position from an earlier beginning; the
        // smaller start is kept.
        if (cur[j] < 0 || start < cur[j]) cur[j] = start;
        if (row.masked) slot.liveMask |= bit(j);
    }
    if (!slot.active) {
        slot.active = true;
        active_.push_back(slotOfRow_[slot.row]);
    }
    return reachedBreak;
}

// Adds the positions reachable without a byte from the live ones.
void BatchScanner::closeMasked(const RowProgram& row, std::int64_t* cur, std::uint64_t& live)
{
    std::uint64_t todo = live & row.passMask;
    while (todo) {
        const int k = lowest(todo);
        todo &= todo - 1;
        const int p = k + 1;
        if (live & bit(p)) {
            if (cur[k] < cur[p]) cur[p] = cur[k];
        } else {
            live |= bit(p);
            cur[p] = cur[k];
            if (row.passMask & bit(p)) todo |= bit(p);
        }
    }
}

// stepThreads for rows short enough for a mask: only the live positions are visited.
bool BatchScanner::stepMasked(const RowProgram& row, std::int64_t* cur, std::uint64_t& live, const StepInput& in)
{
    // cur is read until all moves are known and is written only at the end. next_ holds leftovers
    // of other rows, so a cell in it counts only if its bit is set in taken or now.
    const int L = row.length();
    std::int64_t* next = next_.data();
    std::uint64_t taken = 0;
    std::uint64_t runs = 0;
    // Position L has no element to step, so a completed thread is left out and disappears unless
    // this byte completes the row again.
    for (std::uint64_t m = live & ~bit(L); m; m &= m - 1) {
        const int k = lowest(m);
        const PatternElement& e = row.elements[k];
        if (e.isRun()) {
            runs |= bit(k);
        } else if (const int advance = advanceOver(e, in); advance > 0) {
            const int p = k + advance;
            if (!(taken & bit(p))) {
                taken |= bit(p);
                next[p] = cur[k];
            } else if (cur[k] < next[p]) {
                next[p] = cur[k];
            }
        }
    }
    std::uint64_t reached = taken;
    // Spreads through consecutive passing positions until nothing changes: from bit 2, with 2 and
    // 3 passing, it reaches 3 and then 4. Runs that merely stayed are not in it yet, so they
    // cannot report a "B".
    for (;;) {
        const std::uint64_t more = reached | ((reached & row.passMask) << 1);
        if (more == reached) break;
        reached = more;
    }
    const bool reachedBreak = (reached & row.breakMask) != 0;
    std::uint64_t now = taken;
    for (std::uint64_t m = runs; m; m &= m - 1) {
        const int k = lowest(m);
        if (!(now & bit(k))) {
            now |= bit(k);
            next[k] = cur[k];
        } else if (cur[k] < next[k]) {
            next[k] = cur[k];
        }
    }
    closeMasked(row, next, now);
    // Cells that died go back to -1, because other code reads cur without looking at the mask,
    // such as the completion test and the check for pending final runs.
    for (std::uint64_t m = live & ~now; m; m &= m - 1) cur[lowest(m)] = -1;
    for (std::uint64_t m = now; m; m &= m - 1) cur[lowest(m)] = next[lowest(m)];
    live = now;
    return reachedBreak;
}

// Opens a candidate for a repeating row at byte t, before that byte is stepped. Each candidate has
// its own state array because its round count and last end belong to one start and cannot be
// merged like plain threads.
void BatchScanner::startRepeating(ThreadRow& slot, std::int64_t t)
{
    const RowProgram& row = program_.rows()[slot.row];
    const int L = row.length();
    const int m = row.repeatAt;
    if (slot.candidateCount == slot.candidates.size()) slot.candidates.emplace_back();
    RepeatCandidate& cand = slot.candidates[slot.candidateCount++];
    cand.state.assign(L + 1, -1);
    cand.start = t;
    cand.count = 0;
    cand.repeating = false;
    cand.state[0] = t;
    closeThreads(row, 0, m, cand.state.data());
    // The part before the repetition can be empty, so the candidate enters the repeated part at
    // once. No byte is taken yet, hence a last end just before t.
    if (cand.state[m] >= 0) {
        std::fill(cand.state.begin(), cand.state.end(), -1);
        cand.state[m] = t;
        closeThreads(row, m, L, cand.state.data());
        cand.repeating = true;
        cand.lastEnd = t - 1;
    }
    if (!slot.active) {
        slot.active = true;
        repeatActive_.push_back(slotOfRow_[slot.row]);
    }
}

// Steps each candidate through its current phase: positions 0 to m first, then m to L once per
// round. A match is known only when a further round fails, so it is reported later than it ends.
// With the first part on bytes 10 to 11 and rounds on 12 to 13 and 14 to 15, a failure at 16
// reports 10 to 15, provided repeatMin is at most 2.
void BatchScanner::stepRepeating(ThreadRow& slot, std::int64_t t, const StepInput& in, bool& reachedBreak,
                                 Match& best)
{
    const RowProgram& row = program_.rows()[slot.row];
    const int L = row.length();
    const int m = row.repeatAt;
    auto consider = [&](std::int64_t start, std::int64_t end) {
        if (best.row < 0 || start < best.start ||
            (start == best.start && row.order < program_.rows()[best.row].order))
            best = Match{start, end, slot.row};
    };
    std::size_t kept = 0;
    work_ += static_cast<std::int64_t>(slot.candidateCount);
    for (std::size_t i = 0; i < slot.candidateCount; ++i) {
        RepeatCandidate& cand = slot.candidates[i];
        const int lo = cand.repeating ? m : 0;
        const int hi = cand.repeating ? L : m;
        if (stepThreads(row, lo, hi, cand.state.data(), next_.data(), scratch_.data(), in)) reachedBreak = true;
        std::copy_n(next_.begin(), L + 1, cand.state.begin());
        bool alive = false;
        if (!cand.repeating) {
            // The first part is complete. The state is wiped so that only the repeated part lives
            // on, still under the candidate's original start.
            if (cand.state[m] >= 0) {
                std::fill(cand.state.begin(), cand.state.end(), -1);
                cand.state[m] = cand.start;
                closeThreads(row, m, L, cand.state.data());
                cand.repeating = true;
                cand.count = 0;
                cand.lastEnd = t;
                alive = true;
            } else {
                for (int k = 0; k <= m && !alive; ++k) alive = cand.state[k] >= 0;
            }
        } else if (cand.state[L] >= 0) {
            // A finished round goes straight back to the marker, and lastEnd remembers where the
            // match would end if the next round fails.
            ++cand.count;
            cand.lastEnd = t;
            std::fill(cand.state.begin(), cand.state.end(), -1);
            cand.state[m] = cand.start;
            closeThreads(row, m, L, cand.state.data());
            alive = true;
        } else {
            for (int k = m; k < L && !alive; ++k) alive = cand.state[k] >= 0;
            // The bytes of the broken round are not part of the match, so it ends at lastEnd and
            // not at t.
            if (!alive && cand.count >= row.repeatMin) consider(cand.start, cand.lastEnd);
        }
        if (alive) {
            // Swapping keeps the dead candidate's array for reuse and leaves the survivors in the
            // order they started.
            if (kept != i) std::swap(slot.candidates[kept], slot.candidates[i]);
            ++kept;
        }
    }
    slot.candidateCount = kept;
}

// Candidates of a row in the same state have the same future: they complete at the same byte
// or not at all. An earlier one with at least as many rounds (counted up to the minimum)
// then always wins, so the later one is dropped. Candidates stay in the order they started,
// which keeps the work per byte bounded by the row, not by the input.
void BatchScanner::dropDuplicateCandidates(ThreadRow& slot)
{
    const RowProgram& row = program_.rows()[slot.row];
    const int L = row.length();
    auto sameState = [&](const RepeatCandidate& a, const RepeatCandidate& b) {
        if (a.repeating != b.repeating) return false;
        for (int k = 0; k <= L; ++k)
            if ((a.state[k] >= 0) != (b.state[k] >= 0)) return false;
        return true;
    };
    // Rounds beyond the minimum make no difference to whether a candidate may match: with a
    // minimum of 2, counts of 5 and 3 both become 2.
    auto rounds = [&](const RepeatCandidate& c) { return std::min(c.count, row.repeatMin); };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slot.candidateCount; ++i) {
        bool dominated = false;
        for (std::size_t j = 0; j < kept && !dominated; ++j) {
            const RepeatCandidate& earlier = slot.candidates[j];
            dominated = rounds(earlier) >= rounds(slot.candidates[i]) && sameState(earlier, slot.candidates[i]);
        }
        if (!dominated) {
            if (kept != i) std::swap(slot.candidates[kept], slot.candidates[i]);
            ++kept;
        }
    }
    slot.candidateCount = kept;
}

// Processes byte t and returns whether a match is known. The order matters: woken rows start
// before stepping so that they take byte t themselves, while rows found by their literal beginning
// start after it. The checks for "B" and for the end of input come last because they need the
// state of all rows after this byte.
bool BatchScanner::step(std::int64_t t, const StepInput& in, std::int64_t size, Match& best)
{
    const unsigned char c = in.c;
    const auto& rows = program_.rows();
    auto consider = [&](std::int64_t start, std::int64_t end, int row) {
        if (best.row < 0 || start < best.start ||
            (start == best.start && rows[row].order < rows[best.row].order))
            best = Match{start, end, row};
    };

    const LiteralAutomaton& automaton = program_.automaton();
    if (!automaton.empty()) {
        const std::uint32_t next = automaton.next(state_, c);
        state_ = next & ~LiteralAutomaton::kHit;
        if (next & LiteralAutomaton::kHit) {
            // Longest first, so the first literal row that checks out is the best of them;
            // beginnings of thread rows all count.
            const bool prefixes = program_.hasPrefixes();
            bool literalFound = false;
            automaton.hits(state_, [&](const LiteralAutomaton::Hit& hit) {
                const int row = program_.literalRow(hit.pattern);
                const bool isPrefix = program_.isPrefix(hit.pattern);
                if (!isPrefix && literalFound) return false;
                if ((!hit.exact || rows[row].hasSpans) && !verifyLiteral(row, hit.length, t)) return false;
                if (isPrefix) {
                    // Held back until the active rows have been stepped, otherwise the new thread
                    // would be given byte t a second time.
                    prefixHits_.emplace_back(row, t - hit.length + 1);
                    return false;
                }
                consider(t - hit.length + 1, t, row);
                literalFound = true;
                // Returning true ends the walk over the hits, which is allowed only if no
                // beginnings of thread rows could still follow.
                return !prefixes;
            });
        }
    }

    for (int row : program_.wakeList(c)) {
        ThreadRow& slot = slots_[slotOfRow_[row]];
        const RowProgram& r = rows[row];
        if (r.repeats()) {
            startRepeating(slot, t);
            continue;
        }
        std::int64_t* cur = threads_.data() + slot.offset;
        // A thread may still stand at position 0 when the row begins with a run; its earlier start
        // is kept.
        if (cur[0] < 0) cur[0] = t;
        if (r.masked) {
            slot.liveMask |= bit(0);
            closeMasked(r, cur, slot.liveMask);
        } else {
            closeThreads(r, 0, r.length(), cur);
        }
        if (!slot.active) {
            slot.active = true;
            active_.push_back(slotOfRow_[row]);
        }
    }

    bool reachedBreak = false;
    std::size_t kept = 0;
    work_ += static_cast<std::int64_t>(active_.size());
    for (std::size_t i = 0; i < active_.size(); ++i) {
        ThreadRow& slot = slots_[active_[i]];
        const RowProgram& r = rows[slot.row];
        const int L = r.length();
        std::int64_t* cur = threads_.data() + slot.offset;
        bool alive = false;
        if (r.masked) {
            if (stepMasked(r, cur, slot.liveMask, in)) reachedBreak = true;
            // Completion alone does not keep a row active; some position before L must still wait
            // for a byte.
            alive = (slot.liveMask & ~bit(L)) != 0;
        } else {
            if (stepThreads(r, 0, L, cur, next_.data(), scratch_.data(), in)) reachedBreak = true;
            std::copy_n(next_.begin(), L + 1, cur);
            for (int k = 0; k < L && !alive; ++k) alive = cur[k] >= 0;
        }
        if (cur[L] >= 0) consider(cur[L], t, slot.row);
        // The list is compacted in place. A row that drops out clears its flag, so that a later
        // wake puts it on the list again.
        if (alive) active_[kept++] = active_[i];
        else slot.active = false;
    }
    active_.resize(kept);

    kept = 0;
    for (std::size_t i = 0; i < repeatActive_.size(); ++i) {
        ThreadRow& slot = slots_[repeatActive_[i]];
        stepRepeating(slot, t, in, reachedBreak, best);
        dropDuplicateCandidates(slot);
        if (slot.candidateCount > 0) repeatActive_[kept++] = repeatActive_[i];
        else slot.active = false;
    }
    repeatActive_.resize(kept);

    // Threads found by their literal beginning have taken this byte already.
    for (const auto& [row, start] : prefixHits_)
        if (startAfterPrefix(slots_[slotOfRow_[row]], start)) reachedBreak = true;
    prefixHits_.clear();

    // A "B" reached at this byte ends the pending final runs here.
    if (reachedBreak)
        for (int s : active_) {
            // The pending start sits at the last element, the run itself. Rows started from
            // prefixHits_ take part too, as they are already on the active list.
            const RowProgram& r = rows[slots_[s].row];
            const std::int64_t pending = threads_[slots_[s].offset + r.length() - 1];
            if (r.endsInStar && pending >= 0) consider(pending, t, slots_[s].row);
        }

    // No later byte can settle what is still open, so final runs end at the last byte and
    // repeating candidates are judged by the rounds they have.
    if (t == size - 1) {
        for (int s : active_) {
            const RowProgram& r = rows[slots_[s].row];
            const std::int64_t pending = threads_[slots_[s].offset + r.length() - 1];
            if (r.endsInRun && pending >= 0) consider(pending, t, slots_[s].row);
        }
        for (int s : repeatActive_) {
            ThreadRow& slot = slots_[s];
            const RowProgram& r = rows[slot.row];
            for (std::size_t i = 0; i < slot.candidateCount; ++i) {
                RepeatCandidate& cand = slot.candidates[i];
                if (!cand.repeating) continue;
                int count = cand.count;
                std::int64_t end = cand.lastEnd;
                // A round that ends in a run can only finish here, so it counts as one more: with
                // one round done and a minimum of 2, this makes the match valid.
                if (r.endsInRun && cand.state[r.length() - 1] >= 0) {
                    ++count;
                    end = t;
                }
                if (count >= r.repeatMin) consider(cand.start, end, slot.row);
            }
        }
    }
    return best.row >= 0;
}

// Loads the window around position, never reaching back before restart_, since text already
// replaced cannot be matched again. With a piece of 1000, 8 bytes kept and position 5000, it reads
// 1011 bytes from 4992; scanEnd then allows stepping up to 5999, exactly one piece.
bool BatchScanner::refill(ScanInput& in, std::int64_t position, std::int64_t size)
{
    // Keep the bytes before the position that a literal hit may have to check again.
    const std::int64_t from = std::max(restart_, position - static_cast<std::int64_t>(keep_));
    // and after the piece the bytes a character that begins in it may still have.
    const std::size_t room = pieceSize_ + keep_ + kLookahead;
    const std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(size - from, static_cast<std::int64_t>(room)));
    if (buffer_.size() < room) buffer_.resize(room);
    if (!in.read(from, buffer_.data(), length)) return false;
    window_ = buffer_.data();
    windowStart_ = from;
    windowLength_ = length;
    return true;
}

std::size_t BatchScanner::scanEnd() const
{
    // Bytes near the end of a window are stepped only once the next window shows what follows.
    const bool last = windowStart_ + static_cast<std::int64_t>(windowLength_) >= inputSize_;
    return last || windowLength_ <= kLookahead ? windowLength_ : windowLength_ - kLookahead;
}

// Copies the input range from (included) to to (excluded), from the window if it lies there whole.
// Otherwise the output may do the copy itself, and only if it declines are the bytes read again in
// chunks. An empty range succeeds without a call.
bool BatchScanner::copyRange(ScanInput& in, ScanOutput& out, std::int64_t from, std::int64_t to)
{
    if (to <= from) return true;
    const std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(windowLength_);
    if (window_ && from >= windowStart_ && to <= windowEnd)
        return out.writeInput(window_ + (from - windowStart_), static_cast<std::size_t>(to - from), from);
    if (bool ok = true; out.copyInput(from, to, ok)) return ok;
    // A buffer of its own is used so that the scan window stays intact.
    if (copyBuffer_.empty()) copyBuffer_.resize(65536);
    while (from < to) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(to - from, copyBuffer_.size()));
        if (!in.read(from, copyBuffer_.data(), n) || !out.writeInput(copyBuffer_.data(), n, from)) return false;
        from += static_cast<std::int64_t>(n);
    }
    return true;
}

ScanResult BatchScanner::run(ScanInput& in, ScanOutput& out, const std::atomic<bool>* stop)
{
    ScanResult result;
    const std::int64_t size = in.size();
    inputSize_ = size;
    restart_ = 0;
    resetCandidates();
    // When the input offers its bytes directly, the window covers all of it and refill is never
    // needed.
    window_ = in.data();
    windowStart_ = 0;
    windowLength_ = window_ ? static_cast<std::size_t>(size) : 0;

    const std::uint32_t* table = program_.automaton().empty() ? nullptr : program_.automaton().table();
    const std::uint16_t* classes = program_.automaton().classes();
    const std::uint8_t* wakes = wakes_.data();
    std::int64_t pending = 0;   // bytes before this are in the output
    std::int64_t position = 0;
    std::uint32_t busySteps = 0;
    work_ = 0;

    while (position < size) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            result.ok = false;
            break;
        }
        // The position can also lie before the window: a repeating match may end well before the
        // byte that revealed it, and scanning resumes behind its end.
        if (!window_ || position < windowStart_ || position >= windowStart_ + static_cast<std::int64_t>(scanEnd())) {
            if (!refill(in, position, size)) {
                result.ok = false;
                break;
            }
        }
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(window_);
        std::size_t i = static_cast<std::size_t>(position - windowStart_);
        const std::size_t end = std::min(scanEnd(), i + kStopPollBytes);
        Match match;
        while (i < end) {
            if (idle()) {
                // Fast path with no threads to step: states are offsets into the table, so one
                // addition finds the next entry. The loop stops in front of a byte that hits or
                // wakes, with state_ as it was before that byte, because step must process it in
                // full.
                if (table) {
                    std::uint32_t s = state_;
                    while (i < end) {
                        const unsigned char c = bytes[i];
                        const std::uint32_t next = table[s + classes[c]];
                        if ((next & LiteralAutomaton::kHit) | wakes[c]) break;
                        s = next;
                        ++i;
                    }
                    state_ = s;
                } else {
                    while (i < end && !wakes[bytes[i]]) ++i;
                }
                if (i == end) break;
            }
            if (step(windowStart_ + static_cast<std::int64_t>(i), StepInput{bytes[i], bytes + i, windowLength_ - i}, size,
                     match))
                break;
            ++i;
            // Busy bytes cost more than skipped ones: look at the stop request more often.
            if ((++busySteps & 4095) == 0 && stop && stop->load(std::memory_order_relaxed)) break;
        }
        // The round ran out or a stop was requested. Only the position is saved; automaton state
        // and threads stay as they are, and the outer loop looks at the stop flag.
        if (match.row < 0) {
            position = windowStart_ + static_cast<std::int64_t>(i);
            continue;
        }
        const RowProgram& row = program_.rows()[match.row];
        bool written = true;
        // Everything from pending up to the match goes out first. For a plain replacement the
        // matched bytes are dropped simply because pending moves past them.
        switch (row.kind) {
        case ReplaceKind::Replace:
            written = copyRange(in, out, pending, match.start) && out.write(row.replace.data(), row.replace.size());
            break;
        case ReplaceKind::InsertAfter:
            written = copyRange(in, out, pending, match.end + 1) && out.write(row.replace.data(), row.replace.size());
            break;
        case ReplaceKind::InsertBefore:
            written = copyRange(in, out, pending, match.start) && out.write(row.replace.data(), row.replace.size()) &&
                      copyRange(in, out, match.start, match.end + 1);
            break;
        }
        if (!written) {
            result.ok = false;
            break;
        }
        ++result.replaceCount;
        // Match ends are inclusive, so a match on 10 to 15 continues at 16. The new restart_ and
        // the cleared candidates keep later matches from overlapping this one.
        pending = match.end + 1;
        restart_ = pending;
        position = pending;
        resetCandidates();
    }
    // Writes what follows the last match, or the whole input if nothing matched. After a stop or a
    // failed read or write the tail is left out.
    if (result.ok && !copyRange(in, out, pending, size)) result.ok = false;
    result.work = work_;
    return result;
}

}  // namespace vrx::batch
