#pragma once
// The batch operations of the plain-text engine: a whole compiled table applied to a plain
// file in one streaming pass (rewritten through a temporary sibling), or to a text in memory.

#include "batch/BatchBlock.h"
#include "batch/BatchProgram.h"
#include "engines/BaseReplacer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::batch {

class TBatchTextReplacer : public engines::TBaseReplacer {
public:
    static constexpr int kBatchMode = 256;

    TBatchTextReplacer(const std::atomic<bool>* owner, bool createBackup);

    // Per-file result code: 2 changed, 8 nothing found (the file untouched), 4 missing, 1 failed
    // or stopped (the file untouched). FileSize and ReplaceCount describe the file afterwards.
    int BatchReplaceInFile(const std::string& fileName, const BatchProgram& program);
    // Compiles the first pairCount records of the block first.
    int BatchReplaceInFile(const std::string& fileName, const TBatchBlock& block, int pairCount);

    // Literal replacement in memory (see BatchText.h); ReplaceCount receives the count.
    std::string BatchReplaceInText(std::string_view text, const TBatchBlock& block, int pairCount);

    // Piece size of the file reads (tests use small ones); 0 restores 256 KiB.
    void SetPieceSize(std::size_t size);

private:
    std::size_t pieceSize_;
};

}  // namespace vrx::batch
