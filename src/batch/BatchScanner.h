#pragma once
// The streaming matcher of the batch engine: one pass over the input for every row of a
// compiled table. Every start position is tried; at each byte the match that completes first
// wins, then the one that started earliest, then the earlier row. The matched bytes are
// replaced (or the text inserted before or after them) and matching starts over after them;
// bytes a repetition hands back are scanned again. Memory is one input piece plus the
// candidates; the input is only re-read where a match reaches back before the piece.

#include "batch/BatchProgram.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrx::batch {

class ScanInput {
public:
    virtual ~ScanInput() = default;
    virtual std::int64_t size() const = 0;
    // Reads exactly length bytes at position; false on a short read or an error.
    virtual bool read(std::int64_t position, char* out, std::size_t length) = 0;
    // The whole input when it is in memory, else null.
    virtual const char* data() const { return nullptr; }
};

class ScanOutput {
public:
    virtual ~ScanOutput() = default;
    virtual bool write(const char* bytes, std::size_t length) = 0;
    // Appends bytes that are the input's own, unchanged, from position `from` on.
    virtual bool writeInput(const char* bytes, std::size_t length, std::int64_t from)
    {
        (void)from;
        return write(bytes, length);
    }
    // Appends the input's bytes [from, to) unchanged, taking them from the input itself; false
    // when this output cannot (then they are read and written).
    virtual bool copyInput(std::int64_t from, std::int64_t to, bool& ok)
    {
        (void)from;
        (void)to;
        (void)ok;
        return false;
    }
};

struct ScanResult {
    bool ok = true;
    std::int64_t replaceCount = 0;
    // Candidates stepped over the whole input: the scan's cost, which stays linear in the
    // input for every table.
    std::int64_t work = 0;
};

class BatchScanner {
public:
    static constexpr std::size_t kPieceSize = 262144;

    explicit BatchScanner(const BatchProgram& program, std::size_t pieceSize = kPieceSize);
    // Writes the new content to out. Not ok when reading or writing failed or stop was set
    // (polled between pieces, every 64 KiB and every few thousand bytes that keep candidates
    // busy); out then holds an incomplete content.
    ScanResult run(ScanInput& in, ScanOutput& out, const std::atomic<bool>* stop = nullptr);

private:
    struct Match {
        std::int64_t start = -1;
        std::int64_t end = -1;
        int row = -1;
    };
    struct RepeatCandidate {
        std::int64_t start = 0;
        bool repeating = false;
        int count = 0;
        std::int64_t lastEnd = 0;
        std::vector<std::int64_t> state;
    };
    struct ThreadRow {
        int row = 0;
        std::size_t offset = 0;          // of its thread state in threads_ (non-repeating rows)
        bool active = false;
        std::uint64_t liveMask = 0;                 // masked rows: positions with a thread
        std::vector<RepeatCandidate> candidates;   // repeating rows: [0, candidateCount) in use
        std::size_t candidateCount = 0;
    };

    bool idle() const { return active_.empty() && repeatActive_.empty(); }
    void resetCandidates();
    bool step(std::int64_t t, const StepInput& in, std::int64_t size, Match& best);
    void stepRepeating(ThreadRow& slot, std::int64_t t, const StepInput& in, bool& reachedBreak, Match& best);
    void startRepeating(ThreadRow& slot, std::int64_t t);
    void dropDuplicateCandidates(ThreadRow& slot);
    bool verifyLiteral(int row, int length, std::int64_t t) const;
    bool startAfterPrefix(ThreadRow& slot, std::int64_t start);
    bool stepMasked(const RowProgram& row, std::int64_t* cur, std::uint64_t& live, const StepInput& in);
    static void closeMasked(const RowProgram& row, std::int64_t* cur, std::uint64_t& live);
    bool refill(ScanInput& in, std::int64_t position, std::int64_t size);
    std::size_t scanEnd() const;
    bool copyRange(ScanInput& in, ScanOutput& out, std::int64_t from, std::int64_t to);

    const BatchProgram& program_;
    std::size_t pieceSize_;
    std::size_t keep_;
    std::vector<char> buffer_;
    std::vector<char> copyBuffer_;
    const char* window_ = nullptr;
    std::int64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::int64_t restart_ = 0;           // no candidate starts before this position
    std::int64_t inputSize_ = 0;
    std::int64_t work_ = 0;

    std::uint32_t state_ = 0;            // automaton state
    std::vector<std::uint8_t> wakes_;    // per byte: some thread row may start there
    std::vector<ThreadRow> slots_;
    std::vector<int> slotOfRow_;
    std::vector<std::int64_t> threads_;
    std::vector<int> active_;            // non-repeating slots with threads
    std::vector<int> repeatActive_;      // repeating slots with candidates
    std::vector<std::int64_t> next_, scratch_;
    std::vector<std::pair<int, std::int64_t>> prefixHits_;   // row, start
};

}  // namespace vrx::batch
