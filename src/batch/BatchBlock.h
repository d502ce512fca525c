#pragma once
// The compiled replacement table that the batch engine applies: one record per table row, in
// table order. The table compiler fills it; engines only read it. The engine's own working
// state lives in the program it compiles from the block (BatchProgram), never in the block, so
// one block can serve several engines at once.

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::batch {

// How a row's replace text is applied to the bytes it found.
enum class ReplaceKind : std::int32_t {
    InsertBefore = 1,   // the text goes in front of the found bytes, which stay
    InsertAfter = 2,    // the text follows the found bytes, which stay
    Replace = 3,        // the found bytes are dropped and the text takes their place
};

struct TBatchRecord {
    bool caseSensitive = false;
    std::string find;      // find pattern; literal bytes in small letters when not case-sensitive
    std::string replace;   // compiled replace text (items resolved, file macros kept as written)
    ReplaceKind kind = ReplaceKind::Replace;
};

using TBatchBlock = std::vector<TBatchRecord>;

// One pair as the document engines take it: flags 1 when case-sensitive, and the find and
// replace texts without line-feed bytes (a CR LF reaches them as a single CR). index is 1-based;
// false when the block has no such record.
struct TBatchPair {
    int flags = 0;
    std::string find;
    std::string replace;
};
bool ReadBatchPair(const TBatchBlock& block, int index, TBatchPair& pair);

}  // namespace vrx::batch
