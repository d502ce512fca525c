/*
 * Turns the records of a batch block into rows ready for matching, and holds the thread stepping
 * used both here and during a scan. Each usable record is parsed and then sorted by how it can
 * start: through the automaton when it begins with literal bytes and has no repetition, otherwise
 * through wake lists filled by trying all 256 first bytes with stepThreads. Thread states are
 * arrays of start offsets indexed by pattern position, where -1 means no thread and the smallest
 * start survives when threads meet.
 */
#include "batch/BatchProgram.h"

#include "platform/CaseMapping.h"

#include <algorithm>
#include <string_view>

namespace vrx::batch {
namespace {

using Kind = PatternElement::Kind;

void relax(std::int64_t* state, int k, std::int64_t start)
{
    // -1 needs its own test, since a plain minimum would let it beat a real start. With 7 stored,
    // a start of 4 replaces it and 9 does not.
    if (state[k] < 0 || start < state[k]) state[k] = start;
}

bool isAutomatonByte(const PatternElement& e) { return e.kind == Kind::Bytes && e.bytes.count() <= 2; }

// The number of leading elements the automaton can find (one byte or a letter pair each).
int literalPrefix(const RowProgram& row)
{
    int k = 0;
    const int end = row.repeats() ? row.repeatAt : row.length();
    while (k < end && isAutomatonByte(row.elements[k])) ++k;
    return k;
}

int leadLength(unsigned char c)
{
    // C0, C1 and the bytes above F4 never lead valid UTF-8, so they count as single bytes, as do
    // stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

// Whether a candidate that starts at byte c is still alive (or complete) after it.
bool freshCandidateSurvives(const RowProgram& row, unsigned char c)
{
    const int L = row.length();
    std::vector<std::int64_t> cur(L + 1, -1), next(L + 1, -1), scratch(L + 1, -1);
    cur[0] = 0;
    int lo = 0;
    int hi = L;
    if (row.repeats()) {
        closeThreads(row, 0, row.repeatAt, cur.data());
        // When the part before the repetition can be empty, the first byte belongs to the repeated
        // part, so that part is tried instead.
        if (cur[row.repeatAt] >= 0) {
            std::fill(cur.begin(), cur.end(), -1);
            cur[row.repeatAt] = 0;
            lo = row.repeatAt;
        } else {
            hi = row.repeatAt;
        }
    }
    closeThreads(row, lo, hi, cur.data());
    stepThreads(row, lo, hi, cur.data(), next.data(), scratch.data(), StepInput{c, nullptr, 0});
    for (int k = lo; k <= hi; ++k)
        if (next[k] >= 0) return true;
    return false;
}

}  // namespace

int advanceOver(const PatternElement& e, const StepInput& in)
{
    if (!e.bytes[in.c]) return 0;
    if (e.kind == Kind::Bytes) return (e.span == 0 || in.at == nullptr || e.spanMatches(in.at, in.available)) ? 1 : 0;
    int length = leadLength(in.c);
    if (in.at != nullptr) {
        char32_t character = 0;
        length = os::decodeUtf8(std::string_view(reinterpret_cast<const char*>(in.at), in.available), 0, character);
        const bool valid = length > 1 || in.c < 0x80;
        if (!e.characters.accepts(valid, character, in.c)) return 0;
    }
    // A shorter character jumps further, which leaves length - 1 slots for its remaining bytes: a
    // two-byte character advances kCharacterSlots - 1 positions and has one slot to go.
    return kCharacterSlots + 1 - length;
}

void closeThreads(const RowProgram& row, int lo, int hi, std::int64_t* state)
{
    // Ascending order lets one pass follow a whole chain of runs, because k + 1 is updated before
    // it is visited.
    for (int k = lo; k < hi; ++k)
        if (state[k] >= 0 && row.passesEmpty(k)) relax(state, k + 1, state[k]);
}

bool stepThreads(const RowProgram& row, int lo, int hi, const std::int64_t* cur, std::int64_t* next,
                 std::int64_t* scratch, const StepInput& in)
{
    for (int k = lo; k <= hi; ++k) {
        next[k] = -1;
        scratch[k] = -1;
    }
    for (int k = lo; k < hi; ++k) {
        if (cur[k] < 0) continue;
        const PatternElement& e = row.elements[k];
        if (e.isRun()) {
            relax(scratch, k, cur[k]);   // a run takes the byte and stays
        } else if (const int advance = advanceOver(e, in); advance > 0) {
            relax(next, k + advance, cur[k]);
        }
    }
    // The break test looks at next before the runs in scratch are merged in: a run that only stays
    // where it was must not report the "B" behind it as reached.
    closeThreads(row, lo, hi, next);
    bool reachedBreak = false;
    for (int k = lo; k < hi; ++k)
        if (next[k] >= 0 && row.elements[k].kind == Kind::Break) reachedBreak = true;
    closeThreads(row, lo, hi, scratch);
    for (int k = lo; k <= hi; ++k)
        if (scratch[k] >= 0) relax(next, k, scratch[k]);
    return reachedBreak;
}

BatchProgram BatchProgram::compile(const TBatchBlock& block, bool literal)
{
    BatchProgram program;
    std::vector<LiteralAutomaton::Pattern> literals;
    std::vector<int> literalIds;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const TBatchRecord& record = block[i];
        if (record.find.empty()) continue;
        ParsedPattern parsed = literal ? literalPattern(record.find, record.caseSensitive)
                                       : parseFindPattern(record.find, record.caseSensitive);
        if (!parsed.valid() || parsed.elements.empty()) continue;
        RowProgram row;
        // Skipped records leave no row, so an index into rows_ can fall behind the block index;
        // ties are decided by the latter.
        row.order = static_cast<int>(i);
        row.elements = std::move(parsed.elements);
        row.repeatAt = parsed.repeatAt;
        row.repeatMin = parsed.repeatMin;
        const Kind last = row.elements.back().kind;
        row.endsInRun = row.elements.back().isRun();
        row.endsInStar = last == Kind::Star;
        for (const PatternElement& e : row.elements) row.hasSpans = row.hasSpans || e.span > 0;
        row.replace = record.replace;
        row.kind = literal ? ReplaceKind::Replace : record.kind;
        // Position length() stands for a complete match and needs a bit as well, so 63 elements
        // use bits 0 to 63.
        row.masked = row.length() < 64;
        if (row.masked)
            for (int k = 0; k < row.length(); ++k) {
                if (row.passesEmpty(k)) row.passMask |= std::uint64_t(1) << k;
                if (row.elements[k].kind == Kind::Break) row.breakMask |= std::uint64_t(1) << k;
            }
        program.longestPattern_ = std::max(program.longestPattern_, row.length());
        const int index = static_cast<int>(program.rows_.size());
        const int prefix = literalPrefix(row);
        const bool literalRow = !row.repeats() && prefix == row.length();
        if (literalRow || (!row.repeats() && prefix > 0)) {
            LiteralAutomaton::Pattern p;
            // Only the byte sets go in; letter spans are left for the scanner to check on a hit.
            for (int k = 0; k < prefix; ++k) p.push_back(row.elements[k].bytes);
            literals.push_back(std::move(p));
            literalIds.push_back(index);
            program.prefixPattern_.push_back(literalRow ? 0 : 1);
            if (!literalRow) {
                row.prefixLength = prefix;
                program.hasPrefixes_ = true;
            }
        }
        if (!literalRow) program.threadRows_.push_back(index);
        program.rows_.push_back(std::move(row));
    }
    program.literalRows_ = literalIds;
    if (!literals.empty()) program.automaton_.build(literals, literalIds);
    for (int index : program.threadRows_) {
        if (program.rows_[index].prefixLength > 0) continue;   // the automaton wakes it
        for (int c = 0; c < 256; ++c)
            if (freshCandidateSurvives(program.rows_[index], static_cast<unsigned char>(c)))
                program.wake_[c].push_back(index);
    }
    return program;
}

}  // namespace vrx::batch
