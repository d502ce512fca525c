#pragma once
// A batch block compiled for matching. Rows made only of literal bytes (each position one
// byte or a small/capital pair) go into one Aho-Corasick automaton, so a table of thousands of
// words costs one table step per input byte. The other rows (sets, "?", "*", "B", "*N*") are
// simulated thread by thread, and only woken at bytes that can start them.

#include "batch/BatchBlock.h"
#include "batch/FindPattern.h"
#include "batch/LiteralAutomaton.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::batch {

struct RowProgram {
    int order = 0;                     // the row's place in the table: ties go to the earlier
    std::vector<PatternElement> elements;
    int repeatAt = -1;
    int repeatMin = 0;
    bool endsInRun = false;            // the last element is "*" or "B": a run to the end
    bool hasSpans = false;             // some letter must be met whole in one of its forms
    bool endsInStar = false;           // the last element is "*": a "B" elsewhere may end it
    std::string replace;
    ReplaceKind kind = ReplaceKind::Replace;
    // Thread rows that begin with literal bytes: the automaton finds that beginning and the
    // row's threads start after it; 0 for rows woken by their first byte.
    int prefixLength = 0;
    // Rows of at most 63 elements step their threads by bit masks of the live positions.
    bool masked = false;
    std::uint64_t passMask = 0;    // positions k that lead on to k + 1 without a byte
    std::uint64_t breakMask = 0;   // positions of "B" elements

    int length() const { return static_cast<int>(elements.size()); }
    bool repeats() const { return repeatAt >= 0; }
    // Whether element k moves on to k + 1 without taking a byte (a run that may be empty).
    bool passesEmpty(int k) const { return elements[k].isRun() && !(endsInRun && k == length() - 1); }
};

class BatchProgram {
public:
    // Compiles the block's records; rows whose pattern does not parse (the compiler has
    // rejected such tables already) and rows with an empty find text match nothing.
    // With literal set the find texts are plain bytes (no pattern language) and every row
    // replaces what it found, as the in-memory text replacement wants.
    static BatchProgram compile(const TBatchBlock& block, bool literal = false);

    const std::vector<RowProgram>& rows() const { return rows_; }
    const LiteralAutomaton& automaton() const { return automaton_; }
    // Rows simulated thread by thread (indexes into rows()).
    const std::vector<int>& threadRows() const { return threadRows_; }
    // The row of each automaton pattern (by the pattern's index), and whether the pattern is
    // only the literal beginning of a thread row.
    int literalRow(int pattern) const { return literalRows_[pattern]; }
    bool isPrefix(int pattern) const { return prefixPattern_[pattern] != 0; }
    bool hasPrefixes() const { return hasPrefixes_; }
    // For each byte, the thread rows that a candidate starting at that byte keeps alive.
    const std::vector<int>& wakeList(unsigned char c) const { return wake_[c]; }
    bool wakes(unsigned char c) const { return !wake_[c].empty(); }
    int longestPattern() const { return longestPattern_; }
    bool empty() const { return rows_.empty(); }

private:
    std::vector<RowProgram> rows_;
    LiteralAutomaton automaton_;
    std::vector<int> threadRows_;
    std::vector<int> literalRows_;
    std::vector<std::uint8_t> prefixPattern_;
    bool hasPrefixes_ = false;
    std::array<std::vector<int>, 256> wake_;
    int longestPattern_ = 0;
};

// The input at the byte being stepped: c, and the bytes from it on that are at hand (at least
// four unless the input ends first). Without them (at null) a character or a letter span is
// judged by its first byte alone, as a prefilter may.
struct StepInput {
    unsigned char c = 0;
    const unsigned char* at = nullptr;
    std::size_t available = 0;
};

// How many positions element e moves a thread on when it takes the byte: 0 when it does not
// take it, 1 for a byte, up to kCharacterSlots for the first byte of a character.
int advanceOver(const PatternElement& e, const StepInput& in);

// One step of a row's threads over positions [lo, hi] (hi is the end of the part simulated:
// the pattern's length, or the repetition marker for the part before it). cur[k] is the
// earliest start of a thread at position k, or -1; next receives the state after byte c.
// Returns whether a "B" element was reached by taking a byte (which ends pending runs).
bool stepThreads(const RowProgram& row, int lo, int hi, const std::int64_t* cur, std::int64_t* next,
                 std::int64_t* scratch, const StepInput& in);
// Adds the positions reachable without taking a byte.
void closeThreads(const RowProgram& row, int lo, int hi, std::int64_t* state);

}  // namespace vrx::batch
